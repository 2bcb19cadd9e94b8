/*
 * Plays effects and music through two separate parts, each with its own clip list and AudioSource.
 * The player record holds the two mute switches: Init copies them to the sources, and the Mute
 * setters write both places. The static Play and PlayClip forward to the registered instance and
 * do nothing without one. Awake registers the instance, OnEnable subscribes it to popup events and
 * Start applies the mutes and begins a track; a duplicate is turned away from the last two.
 */
#include "game/audio/TheAudioManager.h"

#include "engine/engine.h"
#include "engine/services.h"
#include "game/core/TheEventManager.h"
#include "game/data/TheDataManager.h"

HH_RECORD_NAMED(TheAudioManager::SoundManager, "SoundManager") {
    c.field("_list", &TheAudioManager::SoundManager::_list);
    c.field("_audioSource", &TheAudioManager::SoundManager::_audioSource);
}

HH_RECORD_NAMED(TheAudioManager::MusicManager, "MusicManager") {
    c.field("_list", &TheAudioManager::MusicManager::_list);
    c.field("_audioSource", &TheAudioManager::MusicManager::_audioSource);
}

HH_COMPONENT(TheAudioManager) {
    c.field("SOUND", &TheAudioManager::SOUND);
    c.field("MUSIC", &TheAudioManager::MUSIC);
}

namespace {

// Null when there is no data manager or no record yet, so each caller checks the result; the Mute
// getters then report not muted.
TheDataManager::ThePlayerData* playerData() {
    TheDataManager* data = TheDataManager::GetInstance();
    return data ? data->PLAYER_DATA.get() : nullptr;
}

}  // namespace

// ---- effects ----

void TheAudioManager::SoundManager::Init() {
    auto* record = playerData();
    if (_audioSource && record) _audioSource->setMute(record->bSoundMuted);
}

bool TheAudioManager::SoundManager::Mute() const {
    auto* record = playerData();
    return record && record->bSoundMuted;
}

void TheAudioManager::SoundManager::Mute(bool _value) {
    // The source changes at once even when there is no record to remember the choice. Only the
    // record in memory is updated here; writing it to disk is left to the caller.
    if (_audioSource) _audioSource->setMute(_value);
    if (auto* record = playerData()) record->bSoundMuted = _value;
}

void TheAudioManager::SoundManager::PlaySound(SOUND _sound) {
    if (!TheAudioManager::GetInstance()) return;
    // Get yields nothing at or past the end of the list, so a missing clip plays nothing.
    PlayOneShot(Get(static_cast<int>(_sound)), 1);
}

void TheAudioManager::SoundManager::PlayOneShot(const eng::AudioClip* clip, float volume) {
    // Null clips are expected: Get returns one for a sound the list does not reach.
    if (!clip || !_audioSource) return;
    _audioSource->PlayOneShot(clip, volume);
}

bool TheAudioManager::SoundManager::isPlaying(const eng::AudioClip* clip) const {
    return _audioSource && _audioSource->isPlaying() && _audioSource->clip == clip;
}

// ---- music ----

void TheAudioManager::MusicManager::Init() {
    auto* record = playerData();
    // Applied before Play, so a player who muted the music does not hear the start of the track.
    if (_audioSource && record) _audioSource->setMute(record->bMusicMuted);
    Play();
}

bool TheAudioManager::MusicManager::Mute() const {
    auto* record = playerData();
    return record && record->bMusicMuted;
}

void TheAudioManager::MusicManager::Mute(bool _value) {
    if (_audioSource) _audioSource->setMute(_value);
    if (auto* record = playerData()) record->bMusicMuted = _value;
}

void TheAudioManager::MusicManager::Play() {
    if (!_audioSource) return;
    // Track 0 is never drawn: the range starts at 1.
    const int index = eng::Random::Range(1, iTotalItem());
    const eng::AudioClip* track = Get(index);
    // Stops the old track before its clip is replaced, so calling Play again switches tracks.
    _audioSource->Stop();
    _audioSource->clip = track;
    _audioSource->Play();
    // The trace records what was really chosen: a missing track gives an empty name and index -1,
    // not the number drawn. Without a current engine the music still plays and only the trace is
    // skipped.
    if (eng::Engine* e = eng::Engine::currentOrNull())
        e->trace.emit("music", {{"clip", track ? track->name : std::string()},
                                {"index", static_cast<int64_t>(track ? index : -1)},
                                {"muted", _audioSource->mute}});
}

bool TheAudioManager::MusicManager::isPlaying() const {
    return _audioSource && _audioSource->isPlaying();
}

// ---- the manager ----

void TheAudioManager::Play(SoundManager::SOUND _sound) {
    if (TheAudioManager* self = GetInstance()) self->SOUND.PlaySound(_sound);
}

// Plays a clip the caller owns, not one from the SOUND list, yet through the same source, so the
// effects mute covers it too.
void TheAudioManager::PlayClip(const eng::AudioClip* clip, float volume) {
    if (TheAudioManager* self = GetInstance()) self->SOUND.PlayOneShot(clip, volume);
}

void TheAudioManager::Awake() {
    // Must come first: OnEnable and Start ask IsRegisteredInstance, which depends on this
    // registration.
    RegisterSingleton();
    // Marked whether or not it is a duplicate; a duplicate is removed at the end of the frame anyway.
    gameObject()->DontDestroyOnLoad();
}

void TheAudioManager::OnEnable() {
    // A duplicate that subscribed would handle each popup event a second time while it lasts.
    if (!IsRegisteredInstance()) return;
    events_.Add(TheEventManager::OnShowPopup, this, &TheAudioManager::HandleOnShowPopup);
    events_.Add(TheEventManager::OnHidePopup, this, &TheAudioManager::HandleOnHidePopup);
}

void TheAudioManager::Start() {
    // A duplicate must not start a second track before it goes.
    if (!IsRegisteredInstance()) return;
    // Both Init calls read the player record once, here. If it is absent at this point the sources
    // keep the mute state they already have until a Mute setter is called.
    SOUND.Init();
    MUSIC.Init();
}
