#pragma once
// The one place through which the game makes sound: short effects on one source (played as
// one-shots, so they overlap) and the background music on another. Both follow the mute flags of the
// saved player record, which the settings popup toggles.
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/components.h"
#include "engine/registry.h"
#include "game/core/MySingleton.h"
#include "game/core/TheEventManager.h"
#include "game/core/TheGeneric.h"

class TheAudioManager : public MySingleton<TheAudioManager> {
  public:
    // The effects; one clip per value in the effect list, in this order.
    class SoundManager : public TheGeneric<const eng::AudioClip*> {
      public:
        HH_NAMED_ENUM(SOUND, uiClick = 0, uiBack = 1, uiGameover = 2, uiVictory = 3, get_item = 4,
                      choose_item = 5, zoom_camera = 6, finish_puzzle = 7, horror_sound_1 = 8, coin = 9)

        eng::Ref<eng::AudioSource> _audioSource;

        // The source takes the record's effect mute flag.
        void Init();
        bool Mute() const;
        // Sets the source and the record; the flag reaches the file with the next save.
        void Mute(bool _value);
        // The clip of `_sound` as a one-shot at volume 1; nothing without an audio manager or a clip.
        void PlaySound(SOUND _sound);
        // A scene object's own clip; a missing clip is ignored.
        void PlayOneShot(const eng::AudioClip* clip, float volume);
        // Only the clip assigned to the source itself counts: one-shots never are.
        bool isPlaying(const eng::AudioClip* clip) const;
    };

    // The music tracks. Index 0 is never played; the game draws from index 1 on.
    class MusicManager : public TheGeneric<const eng::AudioClip*> {
      public:
        eng::Ref<eng::AudioSource> _audioSource;

        // The source takes the record's music mute flag, then a track starts.
        void Init();
        bool Mute() const;
        void Mute(bool _value);
        // A random track from index 1 on, from its beginning.
        void Play();
        bool isPlaying() const;
    };

    SoundManager SOUND;
    MusicManager MUSIC;

    // SOUND.PlaySound on the running manager; nothing when there is none.
    static void Play(SoundManager::SOUND _sound);
    // SOUND.PlayOneShot on the running manager; nothing when there is none.
    static void PlayClip(const eng::AudioClip* clip, float volume = 1);

    // Popups leave the audio as it is; the hooks are here for the event hub.
    void HandleOnShowPopup() {}
    void HandleOnHidePopup() {}

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

  private:
    EventSubscriptions events_{this};
};

HH_INLINE_RECORD(TheAudioManager::SoundManager)
HH_INLINE_RECORD(TheAudioManager::MusicManager)
