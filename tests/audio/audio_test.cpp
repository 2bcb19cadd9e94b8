// The audio manager: effects as overlapping one-shots, music from track 1 on, and the two mute flags
// of the player record applied to their own source only.
#include <gtest/gtest.h>

#include <set>

#include "popups/popup_world.h"

namespace {

using hhpop::SOUND;
using hhpop::World;

TheAudioManager& audio() {
    return *TheAudioManager::GetInstance();
}

// The last volume the mixer was told for a voice (its start or a later change).
float voiceVolume(const eng::HeadlessBackend& b, uint64_t voice) {
    float v = -1;
    for (const eng::AudioCommand& c : b.audioLog)
        if (c.voice == voice && (c.kind == eng::AudioCommand::Play || c.kind == eng::AudioCommand::SetVolume))
            v = c.volume;
    return v;
}

// The voice of the last Play of a clip.
uint64_t lastVoiceOf(const eng::HeadlessBackend& b, const std::string& clip) {
    uint64_t voice = 0;
    for (const eng::AudioCommand& c : b.audioLog)
        if (c.kind == eng::AudioCommand::Play && c.clip && c.clip->name == clip) voice = c.voice;
    return voice;
}

std::string musicClip(const World& w) {
    const auto clips = w.traced("music", "clip");
    return clips.empty() ? std::string() : clips.back();
}

TEST(Audio, MusicStartsWhenTheManagerStartsAndEffectsOverlap) {
    World w;
    w.open();
    EXPECT_EQ(w.engine->trace.count("music"), 0u);
    w.tick();
    ASSERT_EQ(w.engine->trace.count("music"), 1u);
    EXPECT_TRUE(audio().MUSIC.isPlaying());

    audio().SOUND.PlaySound(SOUND::uiClick);
    audio().SOUND.PlaySound(SOUND::uiBack);
    TheAudioManager::Play(SOUND::uiClick);
    const auto lines = w.engine->trace.events("sound");
    ASSERT_GE(lines.size(), 4u);
    std::vector<std::string> last3;
    for (size_t i = lines.size() - 3; i < lines.size(); ++i) last3.push_back(hhpop::field(lines[i], "clip"));
    EXPECT_EQ(last3, (std::vector<std::string>{"t_click", "t_back", "t_click"}));
    w.tick();
    // All three are still sounding together on the one effect source.
    int playing = 0;
    for (const eng::AudioCommand& c : w.backend.audioLog)
        if (c.kind == eng::AudioCommand::Play && c.clip && c.clip->name != musicClip(w) &&
            w.engine->voicePlaying(c.voice))
            ++playing;
    EXPECT_EQ(playing, 3);
}

TEST(Audio, EffectsWithoutAClipOrWithoutAManagerPlayNothing) {
    World w;
    w.open();
    w.tick();
    const size_t before = w.engine->trace.count("sound");
    audio().SOUND.PlaySound(SOUND::coin);  // past the end of the three-clip list
    audio().SOUND.PlayOneShot(nullptr, 1);
    EXPECT_EQ(w.engine->trace.count("sound"), before);
    w.engine->shutdown();
    TheAudioManager::Play(SOUND::uiClick);  // no manager: nothing, no crash
    EXPECT_EQ(TheAudioManager::GetInstance(), nullptr);
}

TEST(Audio, IsPlayingCountsOnlyTheClipAssignedToTheSource) {
    World w;
    w.open();
    w.tick();
    const eng::AudioClip* get = w.engine->assets.clip("t_get");
    audio().SOUND.PlayOneShot(get, 1);
    EXPECT_FALSE(audio().SOUND.isPlaying(get));
    audio().SOUND._audioSource->clip = get;
    audio().SOUND._audioSource->Play();
    EXPECT_TRUE(audio().SOUND.isPlaying(get));
    EXPECT_FALSE(audio().SOUND.isPlaying(w.engine->assets.clip("t_click")));
}

TEST(Audio, MusicNeverPicksTheFirstTrack) {
    World w;
    w.open();
    w.tick();
    std::set<std::string> picked;
    for (int i = 0; i < 300; ++i) {
        audio().MUSIC.Play();
        picked.insert(musicClip(w));
    }
    EXPECT_EQ(picked, (std::set<std::string>{"t_music_1", "t_music_2"}));

    // With two tracks it is always the second.
    audio().MUSIC._list = {w.engine->assets.clip("t_music_0"), w.engine->assets.clip("t_music_1")};
    for (int i = 0; i < 50; ++i) {
        audio().MUSIC.Play();
        ASSERT_EQ(musicClip(w), "t_music_1");
    }
    EXPECT_TRUE(audio().MUSIC.isPlaying());
}

TEST(Audio, MutingEffectsLeavesMusicAndTheReverse) {
    hhpop::WorldOptions o;
    o.dataManager = true;
    World w(o);
    w.open();
    w.tick();
    auto& record = *TheDataManager::GetInstance()->PLAYER_DATA;
    const uint64_t music = lastVoiceOf(w.backend, musicClip(w));
    ASSERT_NE(music, 0u);

    audio().SOUND.Mute(true);
    EXPECT_TRUE(record.bSoundMuted);
    EXPECT_TRUE(audio().SOUND.Mute());
    audio().SOUND.PlaySound(SOUND::uiClick);
    w.tick();
    EXPECT_EQ(voiceVolume(w.backend, lastVoiceOf(w.backend, "t_click")), 0.0f);
    EXPECT_FLOAT_EQ(voiceVolume(w.backend, music), 0.5f);

    audio().SOUND.Mute(false);
    audio().MUSIC.Mute(true);
    w.tick();
    EXPECT_TRUE(record.bMusicMuted);
    EXPECT_FALSE(record.bSoundMuted);
    EXPECT_EQ(voiceVolume(w.backend, music), 0.0f);
    audio().SOUND.PlaySound(SOUND::uiClick);
    w.tick();
    EXPECT_FLOAT_EQ(voiceVolume(w.backend, lastVoiceOf(w.backend, "t_click")), 1.0f);
}

TEST(Audio, MusicMutedInTheRecordStartsMutedAndUnmutingMakesTheRunningTrackHeard) {
    hhpop::WorldOptions o;
    o.dataManager = true;
    World w(o);
    w.open();
    // Loaded before the manager's first frame, as the data manager's creation hook does.
    TheDataManager::GetInstance()->PLAYER_DATA->bMusicMuted = true;
    w.tick();
    const uint64_t music = lastVoiceOf(w.backend, musicClip(w));
    EXPECT_EQ(voiceVolume(w.backend, music), 0.0f);
    EXPECT_TRUE(audio().MUSIC.Mute());

    audio().MUSIC.Mute(false);
    w.tick();
    EXPECT_FLOAT_EQ(voiceVolume(w.backend, music), 0.5f);  // the same voice, not a restart
    EXPECT_EQ(lastVoiceOf(w.backend, musicClip(w)), music);
    EXPECT_FALSE(TheDataManager::GetInstance()->PLAYER_DATA->bMusicMuted);
}

TEST(Audio, AReplacedRecordLeavesTheSourcesAsTheyWere) {
    hhpop::WorldOptions o;
    o.dataManager = true;
    World w(o);
    w.open();
    w.tick();
    audio().SOUND.Mute(true);
    TheDataManager::GetInstance()->PLAYER_DATA = std::make_shared<TheDataManager::ThePlayerData>();
    EXPECT_FALSE(audio().SOUND.Mute());             // the record's flag
    EXPECT_TRUE(audio().SOUND._audioSource->mute);  // the source keeps its state
    audio().SOUND.Mute(!audio().SOUND.Mute());      // the settings toggle writes the inverse
    EXPECT_TRUE(TheDataManager::GetInstance()->PLAYER_DATA->bSoundMuted);
}

TEST(Audio, ADuplicateManagerStartsNoSecondTrack) {
    World w;
    w.open();
    w.tick();
    TheAudioManager* first = &audio();
    eng::Ref<eng::GameObject> copy = eng::Instantiate(*w.engine->prefab("AudioManager"));
    w.tick(2);
    EXPECT_FALSE(copy);
    EXPECT_EQ(&audio(), first);
    EXPECT_EQ(w.engine->trace.count("music"), 1u);
}

}  // namespace
