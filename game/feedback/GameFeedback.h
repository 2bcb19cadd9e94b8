#pragma once
// The one way room objects, props, puzzles and the inventory reach what sits above them: the shared
// sounds, the popups and the gameplay screen's heads-up display. Every call tolerates a manager or
// a screen that is not there, so the gameplay scene can be run and tested on its own.
//
// The heads-up display lives in game/gameplay/, which builds on the rooms and the inventory; they in
// turn only know the HeadsUpDisplay below, which the gameplay screen implements and registers.
#include <string>

#include "engine/assets.h"
#include "engine/object.h"
#include "game/audio/TheAudioManager.h"
#include "game/popups/TheUIManager.h"

namespace eng {
class Camera;
}
class Puzzle;

// What the room side may ask of the heads-up display.
class HeadsUpDisplay {
  public:
    // The registered display, or nullptr (none in a scene without a gameplay screen).
    static HeadsUpDisplay* Current();

    // Hands the display to a camera: a close-up view's (`_isZoomCamera`) or a room's.
    virtual void ShowView(eng::Camera* _camera, bool _isZoomCamera) = 0;
    // Offers (or withdraws) the skip button; a puzzle given is the one the button skips.
    virtual void ShowSkipPuzzle(bool _act, Puzzle* _puzzle) = 0;
    // The short-lived info text.
    virtual void ShowTextInfo(const std::string& _text) = 0;
    // Opens the main book unless it is already showing.
    virtual void ShowMainBook() = 0;
    // Shows or hides the whole heads-up panel (buttons, info text, item bar), as a film needs.
    virtual void ShowPanel(bool _act) = 0;

  protected:
    HeadsUpDisplay() = default;
    ~HeadsUpDisplay() = default;
    // Makes `_self` the current display for as long as the object behind `_life` lives.
    static void Register(HeadsUpDisplay* _self, const eng::LifeToken& _life);
};

namespace feedback {

using SOUND = TheAudioManager::SoundManager::SOUND;
using POP_UP = TheUIManager::POP_UP;

// A shared effect of the audio manager.
void PlaySound(SOUND sound);
// An object's own clip, once at volume 1; nothing for a missing clip.
void PlayClip(const eng::AudioClip* clip);
// A popup other than the loading popup is visible: room objects ignore touches then.
bool PopupShowing();
void ShowPopup(POP_UP popup);
void ShowPopup(POP_UP popup, float delay);
// Starts a music track when none is playing (the room buttons do, after a switch).
void KeepMusicPlaying();

// The heads-up display's calls, each doing nothing without a gameplay screen.
void ShowTextInfo(const std::string& text);
void ShowView(eng::Camera* camera, bool isZoomCamera);
void ShowSkipPuzzle(bool act, Puzzle* puzzle);
void ShowMainBook();
void ShowPanel(bool act);

}  // namespace feedback
