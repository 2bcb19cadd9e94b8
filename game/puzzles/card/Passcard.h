#pragma once
// A card code screen: a row of card positions, each turning through the same cycle of faces. When
// every position shows the face of the code, the cabinet's lock is solved and the game goes back to
// the cabinet's room a moment later. Each load of the house deals new faces, never the code itself.
#include <vector>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"

class CabinetWithPassCard;
class CardButton;
class Room;

class Passcard : public eng::Component {
  public:
    // One card face.
    struct Card {
        const eng::Sprite* sprSprite = nullptr;
        const eng::Sprite* sprCard() const { return sprSprite; }
    };

    eng::Ref<CabinetWithPassCard> thisCabinetWithPassCard;
    // The cycle of faces, in turning order.
    std::vector<Card> LIST_CARD;
    // The positions, in order.
    std::vector<eng::Ref<CardButton>> LIST_BUTTON_CARD;
    // The code: one face per position.
    std::vector<Card> LIST_CORRECT_CARD;
    // Where the game goes once the code is found.
    eng::Ref<Room> GoToRoom;

    bool isFinish() const;

    Card GetRandom() const;
    // The face after `card` in the cycle; after the last comes the first, and a face not in the
    // cycle turns to the first.
    Card GetNextCard(const Card& card) const;
    void CheckPassword();
    // Gives every position a random face; a deal that shows the code has one position turned on, so
    // the lock never stands open before the player has touched it.
    void Deal();
    // Turns the first position on when the faces show the code.
    void TurnAwayFromCode();
    bool isCorrectCards() const;

  protected:
    void Start() override;
};
HH_INLINE_RECORD(Passcard::Card)
