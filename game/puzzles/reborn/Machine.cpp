/*
 * Takes gears, a crown and bottles into a machine and runs it to a saved finish. TouchMe places
 * the selected item on the part touched, or pushes the lever and schedules StartMachine; if the
 * lever is on and isReadyToStart() agrees, the gears turn and PlayFilm follows. The film's signal
 * calls Finish, which sets MACHINE_PUZZLE in the player data, and Init reads that back into
 * isFinish. Parts placed earlier are restored from their items' used state, so a placement must
 * both show the part and use its item.
 */
#include "game/puzzles/reborn/Machine.h"

#include <cmath>
#include <string>

#include "engine/checks.h"
#include "engine/input.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/inventory/TheCollectedItemManager.h"
#include "game/props/Film.h"

namespace {
// The lever is pushed, and this much later the machine looks whether it is on and may start.
constexpr float kStartDelay = 0.6f;
// From the start to the film.
constexpr float kFilmDelay = 0.5f;

// Null when there is no manager or no player data, so callers test it before reading or writing a
// flag.
TheDataManager::ThePlayerData* Record() {
    TheDataManager* data = TheDataManager::GetInstance();
    return data ? data->PLAYER_DATA.get() : nullptr;
}
}  // namespace

HH_COMPONENT(Machine) {
    c.base<Item>();
    c.field("thisBiggestGear", &Machine::thisBiggestGear, eng::Required);
    c.field("thisMidGear", &Machine::thisMidGear, eng::Required);
    c.field("thisSmallGear", &Machine::thisSmallGear, eng::Required);
    c.field("thisSmallestGear", &Machine::thisSmallestGear, eng::Required);
    c.field("thisCoroaCollectedItem", &Machine::thisCoroaCollectedItem, eng::Required);
    c.field("objCorao", &Machine::objCorao, eng::Required);
    c.field("thisEyeBottle", &Machine::thisEyeBottle, eng::Required);
    c.field("thisBloodBottle", &Machine::thisBloodBottle, eng::Required);
    c.field("thisFingerBottle", &Machine::thisFingerBottle, eng::Required);
    c.field("thisButtonStart", &Machine::thisButtonStart, eng::Required);
    c.field("tlFilm", &Machine::tlFilm, eng::Required);
    c.field("objBubbleStatus1", &Machine::objBubbleStatus1);
    c.field("objBubbleStatus2", &Machine::objBubbleStatus2);
    c.field("auTouching", &Machine::auTouching);
    c.op("StartMachine", &Machine::StartMachine);
    c.op("StopMachine", &Machine::StopMachine);
    c.op("PlayFilm", &Machine::PlayFilm);
    c.op("Finish", &Machine::Finish);
    c.check([](const Machine& self, eng::Checks& k) {
        // Every part takes a catalogued item of its own: two places for one item would leave one
        // of them empty for ever, and the machine would never start.
        struct Part {
            const char* field;
            const CollectedItem* item;
        };
        const auto gearItem = [](const eng::Ref<Gear>& g) {
            return g ? g->thisCollectedItem.get() : nullptr;
        };
        const auto bottleItem = [](const eng::Ref<Bottle>& b) {
            return b ? b->thisCollectedItem.get() : nullptr;
        };
        const Part parts[] = {
            {"thisSmallestGear", gearItem(self.thisSmallestGear)},
            {"thisSmallGear", gearItem(self.thisSmallGear)},
            {"thisMidGear", gearItem(self.thisMidGear)},
            {"thisBiggestGear", gearItem(self.thisBiggestGear)},
            {"thisCoroaCollectedItem", self.thisCoroaCollectedItem.get()},
            {"thisEyeBottle", bottleItem(self.thisEyeBottle)},
            {"thisBloodBottle", bottleItem(self.thisBloodBottle)},
            {"thisFingerBottle", bottleItem(self.thisFingerBottle)},
        };
        for (size_t i = 0; i < std::size(parts); ++i) {
            if (!parts[i].item) continue;
            k.require("catalogue item", parts[i].item->strId, parts[i].field,
                      "the machine takes '" + parts[i].item->strId + "', which is not in the item catalogue",
                      eng::Scope::Content);
            // Only earlier parts are compared, so a shared item is reported once per pair, at the
            // later field.
            for (size_t j = 0; j < i; ++j)
                if (parts[j].item && parts[j].item->strId == parts[i].item->strId)
                    k.problem(parts[i].field, "two parts of the machine take '" + parts[i].item->strId + "'");
        }
        // The machine looks at the lever a fixed time after the push: a lever still on its way
        // then would never start it.
        if (const MoveObject* lever = self.thisButtonStart.get()) {
            const eng::GameObject* off = lever->tranPoint1.get();
            const eng::GameObject* on = lever->tranPoint2.get();
            // Without both ends and a positive speed there is no travel time to work out, and a
            // zero speed would divide by zero.
            if (off && on && lever->fSpeed > 0) {
                // The limit is 0.6 - 0.1 = 0.5 seconds: 2 units at speed 5 take 0.4 and pass, 3
                // units take 0.6 and are reported.
                const eng::Vec2 d = on->position() - off->position();
                // Half a second leaves the last frames of slack.
                if (std::sqrt(d.x * d.x + d.y * d.y) / lever->fSpeed > kStartDelay - 0.1f)
                    k.problem("thisButtonStart",
                              "the lever is too slow to reach its on end before the machine looks");
            }
        }
        if (const eng::TimelinePlayer* film = self.tlFilm.get()) {
            // A signal's call counts only if it names Finish and targets this very machine; a call
            // to another object's Finish does not.
            bool finishes = false;
            for (const eng::TimelineSignal& s : film->signals)
                for (const eng::Call& call : s.calls)
                    finishes |= call.op == "Finish" && call.target.get() == &self;
            if (!finishes)
                k.problem("tlFilm", "the machine's film never calls Finish, so the machine is never done");
        }
    });
}

// Index order is smallest to biggest. An unset gear or an index past the end gives null, which the
// loops over the gears test for.
Gear* Machine::GearAt(size_t i) const {
    const eng::Ref<Gear>* gears[kGears] = {&thisSmallestGear, &thisSmallGear, &thisMidGear, &thisBiggestGear};
    return i < kGears ? gears[i]->get() : nullptr;
}

Bottle* Machine::BottleAt(size_t i) const {
    const eng::Ref<Bottle>* bottles[kBottles] = {&thisEyeBottle, &thisBloodBottle, &thisFingerBottle};
    return i < kBottles ? bottles[i]->get() : nullptr;
}

bool Machine::isReadyToStart() const {
    for (size_t i = 0; i < kGears; ++i) {
        const Gear* g = GearAt(i);
        if (!g || !g->isUsed()) return false;
    }
    // The crown is judged by its object being active, which Init sets from the item's used state
    // and TouchMe sets on placing; gears and bottles are asked through their items.
    const eng::GameObject* crown = objCorao.get();
    if (!crown || !crown->activeInHierarchy()) return false;
    for (size_t i = 0; i < kBottles; ++i) {
        const Bottle* b = BottleAt(i);
        if (!b || !b->isUsed()) return false;
    }
    return true;
}

void Machine::Init() {
    const TheDataManager::ThePlayerData* record = Record();
    isFinish = record && record->MACHINE_PUZZLE;
    if (eng::GameObject* crown = objCorao.get()) {
        const CollectedItem* item = thisCoroaCollectedItem.get();
        crown->SetActive(item && item->isUsed());
    }
    if (eng::TimelinePlayer* film = tlFilm.get()) film->Stop();
    if (eng::GameObject* bubble = objBubbleStatus1.get()) bubble->SetActive(!isFinish);
    if (eng::GameObject* bubble = objBubbleStatus2.get()) bubble->SetActive(isFinish);
}

void Machine::TouchMe() {
    if (isFinish) return;
    const eng::Vec2 at = eng::Input::pointerPosition();
    // The ray is cast here to learn which part of the machine lies under the pointer.
    eng::GameObject* o = thisRaycastClicker.GetObjCollider(eng::Camera::main(), at.x, at.y);
    if (!o) return;
    MoveObject* lever = thisButtonStart.get();
    // A pull does not end the touch: a selected item is still tried below, and pulled then only
    // keeps the refusal sound from playing.
    const bool pulled = lever && o == lever->gameObject() && !isPlaying;
    if (pulled) {
        lever->Move();
        Invoke("StartMachine", kStartDelay);
    }
    CollectedItem* s = TheCollectedItemManager::SelectedItem();
    if (!s) {
        if (!pulled) feedback::PlayClip(auTouching);
        return;
    }
    for (size_t i = 0; i < kGears; ++i) {
        Gear* g = GearAt(i);
        // The item must match and the touch must be on that very gear; the right item on another
        // gear's place is refused.
        if (g && o == g->gameObject() && g->isCorrect(s)) {
            g->Show(true);
            // Showing the gear is not enough, because isReadyToStart asks isUsed() and not the
            // tint.
            s->UseItem();
            return;
        }
    }
    // The crown is taken wherever the machine is touched, once the gears it sits on are in.
    const CollectedItem* crownItem = thisCoroaCollectedItem.get();
    if (crownItem && s->strId == crownItem->strId) {
        // All four gears must be visible. With three in, gearsShowing ends false, the crown stays
        // hidden and its item is not used here.
        bool gearsShowing = true;
        for (size_t i = 0; i < kGears; ++i) {
            const Gear* g = GearAt(i);
            gearsShowing = gearsShowing && g && g->isShowing();
        }
        if (gearsShowing) {
            if (eng::GameObject* crown = objCorao.get()) crown->SetActive(true);
            s->UseItem();
            return;
        }
    }
    for (size_t i = 0; i < kBottles; ++i) {
        Bottle* b = BottleAt(i);
        if (b && o == b->gameObject() && b->isCorrect(s)) {
            b->Show(true);
            s->UseItem();
            return;
        }
    }
    // Nothing fits there: the item stays selected.
    if (!pulled) feedback::PlayClip(auTouching);
}

void Machine::StartMachine() {
    const MoveObject* lever = thisButtonStart.get();
    // The lever and the parts are tested now, not at the pull, so an item placed within the 0.6
    // seconds still counts.
    if (!lever || !lever->isON() || !isReadyToStart()) {
        StopMachine();
        return;
    }
    for (size_t i = 0; i < kGears; ++i)
        if (Gear* g = GearAt(i)) g->sROTATION = true;
    feedback::ShowPanel(false);
    isPlaying = true;
    // Dropping a pending call first leaves a single film start, 0.5 seconds from now and about 1.1
    // seconds after the pull.
    CancelInvoke("PlayFilm");
    Invoke("PlayFilm", kFilmDelay);
}

// Also the way out of a refused start, when the gears may not have turned at all; clearing
// sROTATION again changes nothing then.
void Machine::StopMachine() {
    for (size_t i = 0; i < kGears; ++i)
        if (Gear* g = GearAt(i)) g->sROTATION = false;
    feedback::ShowPanel(true);
}

void Machine::PlayFilm() {
    // Hidden again here because PlayFilm is an op of its own and may run without StartMachine.
    feedback::ShowPanel(false);
    eng::TimelinePlayer* film = tlFilm.get();
    if (!film) return;
    // A film of the house's own kind shows its clip and shakes the phone as it starts.
    if (Film* clip = film->GetComponent<Film>()) {
        clip->Play();
        // Playing the clip may have set this same timeline going; a second Play is then skipped.
        if (film->isPlaying()) return;
    }
    film->Play();
}

void Machine::Finish() {
    // The flag goes into the player data, where Bottle::Start reads it to hide the filled bottles
    // and Init to set isFinish.
    if (TheDataManager::ThePlayerData* record = Record()) record->MACHINE_PUZZLE = true;
    feedback::ShowPanel(true);
    if (eng::TimelinePlayer* film = tlFilm.get()) film->Stop();
    StopMachine();
    TheDataManager::DebugLog("MACHINE FINISH");
}
