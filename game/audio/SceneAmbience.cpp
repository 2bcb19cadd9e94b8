/*
 * Loops a scene's ambient clip on the AudioSource beside it and copies the player's music mute to
 * that source whenever it changes. Cues take another path, through TheAudioManager's effects
 * source.
 */
#include "game/audio/SceneAmbience.h"

#include "engine/registry.h"
#include "game/audio/TheAudioManager.h"
#include "game/data/TheDataManager.h"

HH_COMPONENT(SceneAmbience) {
    c.field("auAmbience", &SceneAmbience::auAmbience, eng::Required);
    c.field("fVolume", &SceneAmbience::fVolume);
    c.field("LIST_CUE", &SceneAmbience::LIST_CUE);
    c.op("PlayCue", &SceneAmbience::PlayCue);
}

namespace {
bool musicMuted() {
    // A missing manager or record counts as not muted.
    TheDataManager* data = TheDataManager::GetInstance();
    return data && data->PLAYER_DATA && data->PLAYER_DATA->bMusicMuted;
}
}  // namespace

void SceneAmbience::Start() {
    auto* source = GetComponent<eng::AudioSource>();
    if (!source || !auAmbience) return;
    // Remembered so that Update touches the source only on a later change.
    muted_ = musicMuted();
    source->clip = auAmbience;
    source->loop = true;
    source->setVolume(fVolume);
    source->setMute(muted_);
    source->Play();
}

void SceneAmbience::Update() {
    // The settings popup mutes the music manager's own source; the bed follows the same switch.
    const bool now = musicMuted();
    if (now == muted_) return;
    muted_ = now;
    if (auto* source = GetComponent<eng::AudioSource>()) source->setMute(now);
}

void SceneAmbience::PlayCue(int index) {
    // With three cues, 0 to 2 play; other indexes, or an empty list, do nothing.
    if (index < 0 || index >= static_cast<int>(LIST_CUE.size())) return;
    TheAudioManager::PlayClip(LIST_CUE[static_cast<size_t>(index)], 1);
}
