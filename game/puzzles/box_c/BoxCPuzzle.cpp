/*
 * Runs a puzzle of swapping symbols between buttons. Start finds each button's sprite displays and
 * shuffles the symbols; Update then passes pointer presses to Press, which collects two buttons
 * and starts Swap. Swap exchanges the sprites, waits, and has CheckFinish compare the row with the
 * solution, set the solved flag in the player record and start the room change. The order lives
 * only in the sprites the buttons show, with no separate list to keep in step. A solver for input
 * scripts is registered at program start.
 */
#include "game/puzzles/box_c/BoxCPuzzle.h"

#include <string>

#include "engine/checks.h"
#include "engine/script.h"
#include "engine/services.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/rooms/Room.h"

HH_RECORD_NAMED(BoxCPuzzle::ButtonSymbol, "BoxCPuzzle.ButtonSymbol") {
    c.field("objButton", &BoxCPuzzle::ButtonSymbol::objButton, eng::Required);
}

HH_COMPONENT(BoxCPuzzle) {
    c.field("LIST_BUTTON_SYMBOL", &BoxCPuzzle::LIST_BUTTON_SYMBOL, eng::Required);
    c.field("ListSymbolSprite", &BoxCPuzzle::ListSymbolSprite, eng::Required);
    c.field("GoToRoom", &BoxCPuzzle::GoToRoom, eng::Required);
    c.field("thisCamera", &BoxCPuzzle::thisCamera, eng::Required);
    c.field("auTouching", &BoxCPuzzle::auTouching);
    // Swaps only move the symbols the buttons show: the solution must be those same symbols, and
    // at least two different ones, or the order could never be made (or never be unmade by a shuffle).
    c.check([](const BoxCPuzzle& self, eng::Checks& k) {
        if (self.ListSymbolSprite.size() != self.LIST_BUTTON_SYMBOL.size())
            k.problem("ListSymbolSprite", "the solution needs one symbol per button");
        for (size_t i = 0; i < self.LIST_BUTTON_SYMBOL.size(); ++i) {
            const eng::GameObject* o = self.LIST_BUTTON_SYMBOL[i].objButton.get();
            const std::string at = "LIST_BUTTON_SYMBOL/" + std::to_string(i) + "/objButton";
            if (!o || !o->GetComponent<eng::SpriteRenderer>() || o->children().empty() ||
                !o->children().front()->GetComponent<eng::SpriteRenderer>())
                k.problem(at, "a button needs its own picture and a first child showing its symbol");
        }
        bool twoKinds = false;
        for (const eng::Sprite* s : self.ListSymbolSprite) twoKinds |= s != self.ListSymbolSprite.front();
        if (!twoKinds) k.problem("ListSymbolSprite", "the solution needs at least two different symbols");
    });
}

BoxCPuzzle* BoxCPuzzle::Instance = nullptr;

const eng::Sprite* BoxCPuzzle::ButtonSymbol::sprSymbol() const {
    const eng::SpriteRenderer* r = renderSymbol.get();
    return r ? r->sprite : nullptr;
}

void BoxCPuzzle::ButtonSymbol::SetSprSymbol(const eng::Sprite* sprite) {
    if (eng::SpriteRenderer* r = renderSymbol.get()) r->sprite = sprite;
}

void BoxCPuzzle::ButtonSymbol::Choose(bool selected) {
    if (eng::SpriteRenderer* r = renderButton.get())
        r->color = selected ? eng::Color{0.5f, 0.5f, 0.5f, 1} : eng::Color::white();
}

// Has to run before symbols are read or set: until then renderSymbol is empty, sprSymbol gives
// null and SetSprSymbol does nothing.
void BoxCPuzzle::ButtonSymbol::Take() {
    eng::GameObject* o = objButton.get();
    if (!o) return;
    renderButton = o->GetComponent<eng::SpriteRenderer>();
    if (!o->children().empty()) renderSymbol = o->children().front()->GetComponent<eng::SpriteRenderer>();
}

namespace {

TheDataManager::ThePlayerData* Record() {
    TheDataManager* data = TheDataManager::GetInstance();
    return data ? data->PLAYER_DATA.get() : nullptr;
}

}  // namespace

bool BoxCPuzzle::isFinish() const {
    const TheDataManager::ThePlayerData* record = Record();
    return record && record->R1_BOX_C_PUZZLE;
}

// Without a record the value is dropped and the puzzle goes on reading as unsolved.
void BoxCPuzzle::isFinish(bool value) {
    if (TheDataManager::ThePlayerData* record = Record()) record->R1_BOX_C_PUZZLE = value;
}

void BoxCPuzzle::Awake() {
    if (!Instance) Instance = this;
}

BoxCPuzzle::~BoxCPuzzle() {
    // Only the object that holds Instance clears it, so destroying a second puzzle leaves the
    // first reachable.
    if (Instance == this) Instance = nullptr;
}

void BoxCPuzzle::Start() {
    // Every button is taken before the shuffle, because a swap reads and writes two buttons from
    // anywhere in the row.
    for (ButtonSymbol& b : LIST_BUTTON_SYMBOL) b.Take();
    Shuffle();
}

void BoxCPuzzle::Shuffle() {
    const int count = static_cast<int>(LIST_BUTTON_SYMBOL.size());
    for (int i = 0; i < count; ++i) {
        // r may equal i; that swaps a button with itself and changes nothing.
        const int r = eng::Random::Range(0, count);
        ButtonSymbol& a = LIST_BUTTON_SYMBOL[static_cast<size_t>(i)];
        ButtonSymbol& b = LIST_BUTTON_SYMBOL[static_cast<size_t>(r)];
        const eng::Sprite* mine = a.sprSymbol();
        a.SetSprSymbol(b.sprSymbol());
        b.SetSprSymbol(mine);
    }
    // A pass may leave the solution order, and the order is only judged after a swap: the box would
    // stand solved but shut until the player swapped away and back. One more swap of two different
    // symbols takes it out of order.
    if (!isCorrect()) return;
    for (size_t j = 1; j < LIST_BUTTON_SYMBOL.size(); ++j) {
        ButtonSymbol& first = LIST_BUTTON_SYMBOL.front();
        ButtonSymbol& other = LIST_BUTTON_SYMBOL[j];
        // Exchanging equal symbols would leave the row solved, so they are passed over. With the
        // solution A A B, j = 1 is skipped and j = 2 gives B A A.
        if (first.sprSymbol() == other.sprSymbol()) continue;
        const eng::Sprite* mine = first.sprSymbol();
        first.SetSprSymbol(other.sprSymbol());
        other.SetSprSymbol(mine);
        return;
    }
}

int BoxCPuzzle::GetButtonSymbol(const eng::GameObject* o) const {
    if (!o) return -1;
    for (size_t i = 0; i < LIST_BUTTON_SYMBOL.size(); ++i)
        if (LIST_BUTTON_SYMBOL[i].objBUTTON() == o) return static_cast<int>(i);
    return -1;
}

// Compares sprite pointers and not buttons, so two buttons showing the same symbol may stand in
// for each other.
bool BoxCPuzzle::isCorrect() const {
    if (ListSymbolSprite.size() != LIST_BUTTON_SYMBOL.size()) return false;
    for (size_t i = 0; i < LIST_BUTTON_SYMBOL.size(); ++i)
        if (LIST_BUTTON_SYMBOL[i].sprSymbol() != ListSymbolSprite[i]) return false;
    return true;
}

void BoxCPuzzle::CheckFinish() {
    if (!isCorrect()) return;
    // Set before the room change starts, so Press turns down further presses while that runs.
    isFinish(true);
    if (Room* room = GoToRoom.get()) StartSequence(room->IeActive(true, 0.7f));
}

void BoxCPuzzle::Update() {
    if (eng::Input::GetPointerDown()) Press(eng::Input::pointerPosition());
}

void BoxCPuzzle::Press(eng::Vec2 screen) {
    if (isFinish() || isProcessing) return;
    eng::GameObject* hit = thisRaycastClicker.GetObjCollider(thisCamera.get(), screen.x, screen.y);
    if (!hit) return;
    feedback::PlayClip(auTouching);
    const int button = GetButtonSymbol(hit);
    // A hit on something other than a button leaves an earlier selection as it was.
    if (button < 0) return;
    // The first press only marks its button. Pressing button 2 and then button 0 gives
    // ButtonSymbol1 = 2 and ButtonSymbol2 = 0, and the swap starts on the second press.
    if (ButtonSymbol1 < 0) {
        ButtonSymbol1 = button;
        LIST_BUTTON_SYMBOL[static_cast<size_t>(button)].Choose(true);
        return;
    }
    ButtonSymbol2 = button;
    LIST_BUTTON_SYMBOL[static_cast<size_t>(button)].Choose(true);
    StartSequence(Swap());
}

eng::Sequence BoxCPuzzle::Swap() {
    // Set before the wait, so a press in that quarter second cannot change the two indices or
    // start another swap.
    isProcessing = true;
    // These references are used again after the wait, so LIST_BUTTON_SYMBOL must not be resized
    // while a swap is running.
    ButtonSymbol& a = LIST_BUTTON_SYMBOL[static_cast<size_t>(ButtonSymbol1)];
    ButtonSymbol& b = LIST_BUTTON_SYMBOL[static_cast<size_t>(ButtonSymbol2)];
    // The same button pressed twice only cancels the selection.
    if (ButtonSymbol1 != ButtonSymbol2) {
        const eng::Sprite* mine = a.sprSymbol();
        a.SetSprSymbol(b.sprSymbol());
        b.SetSprSymbol(mine);
        co_await eng::WaitSeconds{0.25f};
        // Judged after the pause, so the exchanged symbols are on show before the room change can
        // start.
        CheckFinish();
    }
    a.Choose(false);
    b.Choose(false);
    // Back to -1, so the next press counts as a first choice again.
    ButtonSymbol1 = ButtonSymbol2 = -1;
    isProcessing = false;
}

namespace {

// The walkthrough's `solve` on the lid: the swaps that put the symbols in order, a pause after each
// while the swap runs.
[[maybe_unused]] const bool kRegistered = [] {
    eng::InputScript::RegisterSolver(
        "BoxCPuzzle", [](eng::Component& c, std::vector<eng::GameObject*>& taps, std::string& error) {
            const auto& puzzle = static_cast<const BoxCPuzzle&>(c);
            // The swaps are worked out on a copy; the buttons themselves change only when the taps
            // are played.
            std::vector<const eng::Sprite*> shown;
            for (const BoxCPuzzle::ButtonSymbol& b : puzzle.LIST_BUTTON_SYMBOL)
                shown.push_back(b.sprSymbol());
            const std::vector<const eng::Sprite*>& want = puzzle.ListSymbolSprite;
            if (want.size() != shown.size()) {
                error = "the solution does not have one symbol per button";
                return false;
            }
            for (size_t i = 0; i < shown.size(); ++i) {
                if (shown[i] == want[i]) continue;
                // Searches only to the right, as the positions before i are already settled. Shown
                // C A B and wanted A B C: i = 0 finds A at 1 and gives A C B, then i = 1 finds B
                // at 2 and gives A B C, so the buttons tapped are 0, 1 and 1, 2.
                size_t j = i + 1;
                while (j < shown.size() && shown[j] != want[i]) ++j;
                if (j == shown.size()) {
                    error = "the buttons do not show the solution's symbols";
                    return false;
                }
                std::swap(shown[i], shown[j]);
                taps.push_back(puzzle.LIST_BUTTON_SYMBOL[i].objBUTTON());
                taps.push_back(puzzle.LIST_BUTTON_SYMBOL[j].objBUTTON());
                // The null entry is the pause; without it the next tap could come while
                // isProcessing is set and be ignored.
                taps.push_back(nullptr);
            }
            return true;
        });
    return true;
}();

}  // namespace
