#pragma once
// The few calls the room objects and the inventory make into the persistent managers (sounds, popups,
// the info text), each one tolerant of a manager that is not there: the gameplay scene can be run and
// tested on its own.
#include <string>

#include "engine/assets.h"
#include "game/audio/TheAudioManager.h"
#include "game/popups/TheUIManager.h"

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
// The gameplay screen's short-lived info text.
void ShowTextInfo(const std::string& text);

}  // namespace feedback
