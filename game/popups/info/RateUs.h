#pragma once
// The rating dialogue: "Enjoying this game?" leads a player who does to the store page and one who
// does not to a feedback mail; a second "no" closes it. It starts over every time it is shown.
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "game/popups/Popup.h"

class RateUs : public Popup {
  public:
    HH_NAMED_ENUM(TYLE, EnjoyingThisGame = 0, WouldYouMindGivingUsSomeFeedback = 1, HowAboutARating = 2)

    TYLE eTyle = TYLE::EnjoyingThisGame;
    eng::Ref<eng::Button> buYes;
    eng::Ref<eng::Button> buNo;
    eng::Ref<eng::Text> txtContent;

    // The question and the two captions of a step.
    struct Texts {
        const char* question;
        const char* yes;
        const char* no;
    };
    static Texts TextsOf(TYLE _step);

    void ShowText();
    void SetButton(eng::Button* _bu) override;

  protected:
    void Start() override;
    void OnEnable() override;

  private:
    void Close();
};
