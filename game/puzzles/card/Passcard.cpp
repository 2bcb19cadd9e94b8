/*
 * Runs a code screen whose positions each step through one shared cycle of faces. Deal gives every
 * position a random face and moves off the code if chance hit it; after that each touched
 * CardButton asks for its next face and calls CheckPassword. When all positions match, the
 * cabinet's solved flag is set and the change of room starts. The screen keeps no solved state of
 * its own but asks the cabinet. Faces are told apart by sprite pointer throughout, so the sprites
 * in the cycle should differ.
 */
#include "game/puzzles/card/Passcard.h"

#include <string>

#include "engine/checks.h"
#include "engine/script.h"
#include "engine/services.h"
#include "game/puzzles/card/CabinetWithPassCard.h"
#include "game/puzzles/card/CardButton.h"
#include "game/rooms/Room.h"

HH_RECORD_NAMED(Passcard::Card, "Passcard.Card") {
    c.field("sprSprite", &Passcard::Card::sprSprite, eng::Required);
}

HH_COMPONENT(Passcard) {
    c.field("thisCabinetWithPassCard", &Passcard::thisCabinetWithPassCard, eng::Required);
    c.field("LIST_CARD", &Passcard::LIST_CARD, eng::Required);
    c.field("LIST_BUTTON_CARD", &Passcard::LIST_BUTTON_CARD, eng::Required);
    c.field("LIST_CORRECT_CARD", &Passcard::LIST_CORRECT_CARD, eng::Required);
    c.field("GoToRoom", &Passcard::GoToRoom, eng::Required);
    // A code the positions cannot show can never be found.
    c.check([](const Passcard& self, eng::Checks& k) {
        // With a single face the next face is the same one, and TurnAwayFromCode could not break a
        // solved row.
        if (self.LIST_CARD.size() < 2) k.problem("LIST_CARD", "the cycle needs at least two faces");
        if (self.LIST_CORRECT_CARD.size() != self.LIST_BUTTON_CARD.size())
            k.problem("LIST_CORRECT_CARD", "the code needs one face per position");
        for (size_t i = 0; i < self.LIST_BUTTON_CARD.size(); ++i)
            if (!self.LIST_BUTTON_CARD[i])
                k.problem("LIST_BUTTON_CARD/" + std::to_string(i), "a position is missing");
        for (size_t i = 0; i < self.LIST_CORRECT_CARD.size(); ++i) {
            bool inCycle = false;
            for (const Passcard::Card& face : self.LIST_CARD)
                inCycle |= face.sprSprite == self.LIST_CORRECT_CARD[i].sprSprite;
            if (!inCycle)
                k.problem("LIST_CORRECT_CARD/" + std::to_string(i), "a face of the code is not in the cycle");
        }
    });
}

bool Passcard::isFinish() const {
    const CabinetWithPassCard* cabinet = thisCabinetWithPassCard.get();
    return cabinet && cabinet->isFinish();
}

void Passcard::Start() {
    Deal();
}

Passcard::Card Passcard::GetRandom() const {
    if (LIST_CARD.empty()) return {};
    return LIST_CARD[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(LIST_CARD.size())))];
}

Passcard::Card Passcard::GetNextCard(const Card& card) const {
    if (LIST_CARD.empty()) return {};
    // The remainder wraps the last face to the first: with 3 faces, index 2 gives (2 + 1) % 3 = 0.
    for (size_t i = 0; i < LIST_CARD.size(); ++i)
        if (LIST_CARD[i].sprSprite == card.sprSprite) return LIST_CARD[(i + 1) % LIST_CARD.size()];
    // A face that is not in the cycle, such as an empty one, goes to the first.
    return LIST_CARD.front();
}

void Passcard::Deal() {
    // Positions that dealt themselves in their own Start keep their face.
    for (const eng::Ref<CardButton>& ref : LIST_BUTTON_CARD)
        if (CardButton* button = ref.get(); button && !button->isDealt()) button->CARD(GetRandom());
    TurnAwayFromCode();
}

void Passcard::TurnAwayFromCode() {
    // With no code and no positions isCorrectCards is true, so the second test keeps front() off
    // an empty list.
    if (!isCorrectCards() || LIST_BUTTON_CARD.empty()) return;
    // One wrong position is enough to break the code, so only the first is turned, by one step.
    if (CardButton* first = LIST_BUTTON_CARD.front().get()) first->CARD(GetNextCard(first->CARD()));
}

void Passcard::CheckPassword() {
    CabinetWithPassCard* cabinet = thisCabinetWithPassCard.get();
    // A solved cabinet returns here, so the change of room is not started a second time.
    if (!cabinet || cabinet->isFinish() || !isCorrectCards()) return;
    cabinet->isFinish(true);
    if (Room* room = GoToRoom.get()) StartSequence(room->IeActive(true, 0.7f));
}

bool Passcard::isCorrectCards() const {
    for (size_t i = 0; i < LIST_CORRECT_CARD.size(); ++i) {
        // A code face without a button to show it counts as wrong, so the code then cannot match.
        const CardButton* button = i < LIST_BUTTON_CARD.size() ? LIST_BUTTON_CARD[i].get() : nullptr;
        if (!button || button->CARD().sprSprite != LIST_CORRECT_CARD[i].sprSprite) return false;
    }
    return true;
}

namespace {

// The walkthrough's `solve` on a code screen: each position touched until it shows its face.
[[maybe_unused]] const bool kRegistered = [] {
    eng::InputScript::RegisterSolver("Passcard", [](eng::Component& c, std::vector<eng::GameObject*>& taps,
                                                    std::string& error) {
        const auto& screen = static_cast<const Passcard&>(c);
        const size_t count = screen.LIST_CARD.size();
        // Takes the first match, as GetNextCard does, so the turns counted here agree with what
        // the touches do.
        auto indexOf = [&](const eng::Sprite* face) {
            for (size_t i = 0; i < count; ++i)
                if (screen.LIST_CARD[i].sprSprite == face) return static_cast<int>(i);
            return -1;
        };
        for (size_t i = 0; i < screen.LIST_CORRECT_CARD.size() && i < screen.LIST_BUTTON_CARD.size(); ++i) {
            CardButton* button = screen.LIST_BUTTON_CARD[i].get();
            const int want = indexOf(screen.LIST_CORRECT_CARD[i].sprSprite);
            // An undealt position still has to receive its random face, so turns counted from it
            // now would be wrong. A want of 0 or more also proves that count is not zero for the
            // remainder below.
            if (!button || !button->isDealt() || want < 0) {
                error = "the positions are not dealt yet, or the code has a face outside the cycle";
                return false;
            }
            // A face outside the cycle turns to the first one.
            int at = indexOf(button->CARD().sprSprite);
            int turns = 0;
            if (at < 0) at = 0, turns = 1;
            // Adding count keeps the remainder from going negative. With 5 faces, at = 3 and want
            // = 1 give (1 - 3 + 5) % 5 = 3 touches, through 4, 0 and 1. From a face outside the
            // cycle with want = 2 it is 1 + 2 = 3.
            turns += (want - at + static_cast<int>(count)) % static_cast<int>(count);
            for (int t = 0; t < turns; ++t) taps.push_back(button->gameObject());
        }
        return true;
    });
    return true;
}();

}  // namespace
