/*
 * Holds the face of one position and reports each turn to the code screen, which supplies the next
 * face and judges the code. Either the screen or the button's own Start deals the first face,
 * whichever runs first.
 */
#include "game/puzzles/card/CardButton.h"

#include "game/feedback/GameFeedback.h"
#include "game/puzzles/card/CabinetWithPassCard.h"

HH_COMPONENT(CardButton) {
    c.field("auTouching", &CardButton::auTouching);
    c.field("thisPasscard", &CardButton::thisPasscard, eng::Required);
    c.field("thisSpriteRenderer", &CardButton::thisSpriteRenderer, eng::Required);
}

void CardButton::CARD(const Passcard::Card& card) {
    thisCard = card;
    dealt_ = true;
    if (eng::SpriteRenderer* r = thisSpriteRenderer.get()) r->sprite = card.sprSprite;
}

void CardButton::Start() {
    // The screen deals every position at once when it starts first.
    if (dealt_) return;
    if (Passcard* screen = thisPasscard.get()) {
        CARD(screen->GetRandom());
        // The face just dealt may happen to complete the code.
        screen->TurnAwayFromCode();
    }
}

void CardButton::OnPointerUp(const eng::PointerEvent&) {
    Passcard* screen = thisPasscard.get();
    if (!screen || screen->isFinish()) return;
    // The new face is stored before the check, because CheckPassword reads the faces back from the
    // buttons.
    CARD(screen->GetNextCard(CARD()));
    screen->CheckPassword();
    feedback::PlayClip(auTouching);
}
