#pragma once
// The no-internet notice: its button tests the connection again, three times a second apart, and
// closes the notice as soon as the network is back.
#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/ui.h"
#include "game/data/Internet.h"
#include "game/popups/Popup.h"

class NoInternet : public Popup {
  public:
    eng::Ref<eng::Button> buCheck;
    eng::Ref<eng::Text> txtContent;
    Internet _internetcheck;

    static constexpr const char* kNotAvailable = "Your internet is not available!";
    static constexpr const char* kChecking = "checking ...";
    static constexpr int kTries = 3;
    static constexpr float kTryInterval = 1;  // seconds of real time

    // Starts the check, replacing one still running.
    void Check();
    void SetButton(eng::Button* _bu) override;

  protected:
    void Start() override;
    void OnEnable() override;

  private:
    static eng::Sequence CheckSequence(NoInternet* _self);
    void SetText(const char* _text);
    eng::SequenceId checking_ = 0;
};
