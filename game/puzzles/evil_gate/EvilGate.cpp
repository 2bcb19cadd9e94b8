/*
 * Routes taps in the gate's room to the gate body or to a candle holder. Update passes a released
 * pointer to Tap, which gives up at once if the record says finished and otherwise ray-casts:
 * holders take or return candles through ShellRedCandle::RED_CANDLE, while the body opens, closes
 * or accepts the baby figure. Giving the figure leads to Finish, which plays the film, hides the
 * panel and sets EVIL_GATE_FINISH. The film's timeline later calls ActiveUI, and Start brings a
 * reloaded scene into line with the same record.
 */
#include "game/puzzles/evil_gate/EvilGate.h"

#include <set>
#include <string>

#include "engine/checks.h"
#include "engine/registry.h"
#include "engine/services.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/inventory/TheCollectedItemManager.h"

HH_COMPONENT(EvilGate) {
    c.field("thisCamera", &EvilGate::thisCamera, eng::Required);
    c.field("thisUnitCabinet", &EvilGate::thisUnitCabinet, eng::Required);
    c.field("objBaby", &EvilGate::objBaby, eng::Required);
    c.field("objBodyGate", &EvilGate::objBodyGate, eng::Required);
    c.field("ListShellCandle", &EvilGate::ListShellCandle, eng::Required);
    c.field("thisBabyItem", &EvilGate::thisBabyItem, eng::Required);
    c.field("ListRedCandleToAdd", &EvilGate::ListRedCandleToAdd, eng::Required);
    c.field("thisPlayableDirector", &EvilGate::thisPlayableDirector, eng::Required);
    c.field("thisAltar", &EvilGate::thisAltar);
    c.field("auTouching", &EvilGate::auTouching);
    c.op("Finish", &EvilGate::Finish);
    // The timeline calls this by name and the check below compares the same string, so a rename
    // must reach the film's signals too.
    c.op("ActiveUI", &EvilGate::ActiveUI);
    c.check([](const EvilGate& self, eng::Checks& k) {
        // Each holder keeps its own entry of the record, and every entry has its holder.
        std::set<int> indices;
        for (size_t i = 0; i < self.ListShellCandle.size(); ++i) {
            const ShellRedCandle* shell = self.ListShellCandle[i].get();
            if (!shell) {
                k.problem("ListShellCandle/" + std::to_string(i), "an empty entry");
                continue;
            }
            // insert reports false for an index already seen. With iIndex values 0, 1, 1, 3 the
            // problem lands on ListShellCandle/2 and names entry 1.
            if (!indices.insert(shell->iIndex).second)
                k.problem("ListShellCandle/" + std::to_string(i),
                          "two holders keep their candle in entry " + std::to_string(shell->iIndex));
        }
        if (self.ListShellCandle.size() != TheDataManager::ThePlayerData::kGateHolders)
            k.problem("ListShellCandle", "the gate has four holders, one for each entry of the record");
        if (self.ListRedCandleToAdd.size() < self.ListShellCandle.size())
            k.problem("ListRedCandleToAdd", "fewer red candles than holders: the gate could never open");
        const eng::GameObject* body = self.objBodyGate.get();
        if (body && !body->GetComponent<eng::Collider2D>())
            k.problem("objBodyGate", "the gate needs a collider to be tapped");
        // Without its end call the heads-up display would stay hidden for good.
        const Film* film = self.thisPlayableDirector.get();
        const eng::TimelinePlayer* timeline = film ? film->thisFilm.get() : nullptr;
        // One matching call anywhere in the timeline is enough, but target and name must both fit:
        // ActiveUI called on another object does not count.
        bool callsBack = false;
        if (timeline)
            for (const eng::TimelineSignal& s : timeline->signals)
                for (const eng::Call& call : s.calls)
                    callsBack |= call.target.get() == &self && call.op == "ActiveUI";
        if (film && !callsBack)
            k.problem("thisPlayableDirector",
                      "the closing film's timeline never calls ActiveUI on this gate, so the heads-up "
                      "display would not come back");
        if (film && film->iCount < 1)
            k.problem("thisPlayableDirector", "the closing film may not play (iCount below 1)");
    });
}

namespace {

// Looked up anew on each call rather than kept. Null while there is no data manager or no player
// data, which both callers test.
TheDataManager::ThePlayerData* Record() {
    TheDataManager* data = TheDataManager::GetInstance();
    return data ? data->PLAYER_DATA.get() : nullptr;
}

}  // namespace

bool EvilGate::isFinish() const {
    const TheDataManager::ThePlayerData* record = Record();
    return record && record->EVIL_GATE_FINISH;
}

// Without a record the value is dropped, and isFinish() goes on answering false.
void EvilGate::isFinish(bool value) {
    if (TheDataManager::ThePlayerData* record = Record()) record->EVIL_GATE_FINISH = value;
}

// Derived from the inventory's used items, not from a flag of the gate, so Start and Tap show the
// figure by the same rule.
bool EvilGate::isShowingBabyIcon() const {
    const TheCollectedItemManager* inventory = TheCollectedItemManager::GetInstance();
    const CollectedItem* baby = thisBabyItem.get();
    return inventory && baby && inventory->thisUsedItem.isContain(baby->strId);
}

// An empty entry counts as a missing candle and keeps the gate shut. An empty list would count as
// full; the size check above reports that case.
bool EvilGate::isFullCandle() const {
    for (const eng::Ref<ShellRedCandle>& ref : ListShellCandle) {
        const ShellRedCandle* shell = ref.get();
        if (!shell || !shell->RED_CANDLE()) return false;
    }
    return true;
}

ShellRedCandle* EvilGate::ClickShell(eng::GameObject* obj) const {
    return obj ? obj->GetComponent<ShellRedCandle>() : nullptr;
}

// Compares ids, not objects, so an item sharing a listed candle's strId is accepted.
bool EvilGate::isCorrectCandleToAdd(const CollectedItem* item) const {
    if (!item) return false;
    for (const eng::Ref<CollectedItem>& ref : ListRedCandleToAdd)
        if (const CollectedItem* candle = ref.get(); candle && candle->strId == item->strId) return true;
    return false;
}

void EvilGate::ShowBaby(bool act) {
    if (eng::GameObject* baby = objBaby.get()) baby->SetActive(act);
}

void EvilGate::Start() {
    UnitCabinet* gate = thisUnitCabinet.get();
    if (isFinish()) {
        // A game that ended while the closing film ran (the app closed, the menu opened) comes back
        // as the film's end leaves it: the gate shut and the altar open, or the key would be lost.
        if (gate && gate->isOpenning()) gate->Open(false, false);
        if (UnitCabinet* altar = thisAltar.get(); altar && !altar->isOpenning()) altar->Open(true, false);
    }
    // Touches the figure only when the gate stands open; behind a closed gate objBaby keeps the
    // state it has.
    if (gate && gate->isOpenning()) ShowBaby(isShowingBabyIcon());
}

void EvilGate::Update() {
    if (eng::Input::GetPointerUp()) Tap(eng::Input::pointerPosition());
}

void EvilGate::Tap(eng::Vec2 screen) {
    // Finish sets the flag as soon as the film starts, so this also blocks taps while it plays.
    if (isFinish()) return;
    eng::GameObject* hit = thisRaycastClicker.GetObjCollider(thisCamera.get(), screen.x, screen.y);
    if (!hit) return;
    if (hit == objBodyGate.get()) {
        UnitCabinet* gate = thisUnitCabinet.get();
        if (!gate) return;
        // Tested before the open state, so a gate short of candles neither opens nor closes.
        if (!isFullCandle()) {
            feedback::PlayClip(auTouching);
            return;
        }
        if (!gate->isOpenning()) {
            gate->Open(true, true);
            ShowBaby(isShowingBabyIcon());
            return;
        }
        CollectedItem* selected = TheCollectedItemManager::SelectedItem();
        const CollectedItem* baby = thisBabyItem.get();
        // With nothing selected, or with another item, the tap falls through and closes the gate.
        if (selected && baby && selected->strId == baby->strId) {
            // The figure given stays in the gate for the film, as the gate shows it after a reload.
            selected->UseItem();
            // Has to follow UseItem, since isShowingBabyIcon looks for the figure among the used
            // items.
            ShowBaby(isShowingBabyIcon());
            Finish();
            return;
        }
        gate->Open(false, true);
        ShowBaby(false);
        return;
    }
    ShellRedCandle* shell = ClickShell(hit);
    if (!shell) return;
    // Four candles standing stay: the gate is ready.
    if (isFullCandle()) {
        feedback::PlayClip(auTouching);
        return;
    }
    // Reached only while a holder is still empty: with three of four candles set, tapping a
    // standing one takes it back, whatever item is selected.
    if (shell->RED_CANDLE()) {
        shell->RED_CANDLE(nullptr);
        return;
    }
    CollectedItem* selected = TheCollectedItemManager::SelectedItem();
    if (selected && isCorrectCandleToAdd(selected)) {
        // The setter also saves the id in the record and uses up the item, so neither is done
        // here.
        shell->RED_CANDLE(selected);
        return;
    }
    feedback::PlayClip(auTouching);
}

void EvilGate::Finish() {
    if (Film* film = thisPlayableDirector.get()) film->Play();
    // Stays hidden until the film's timeline calls ActiveUI; nothing else in this class shows it
    // again.
    feedback::ShowPanel(false);
    isFinish(true);
}

void EvilGate::ActiveUI() {
    feedback::ShowPanel(true);
    TheDataManager::DebugLog("FINISH FILM");
    if (UnitCabinet* gate = thisUnitCabinet.get()) gate->Open(false, true);
}
