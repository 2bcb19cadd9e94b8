#pragma once
// Base of every popup panel: which popup it is, and an optional close button.
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "game/core/ScreenIds.h"

class Popup : public eng::Component {
  public:
    POP_UP ePopup = POP_UP::setting;
    eng::Ref<eng::Button> buBack;

    // Shows or hides the whole panel.
    void Active(bool _active);
    // The popup's click handler. For buBack it closes the popup with the back sound; derived popups
    // handle their own buttons and pass the rest here.
    virtual void SetButton(eng::Button* _bu);

  protected:
    // The first-activation hook: wires the close button. Derived popups run it first.
    void Start() override;
};
