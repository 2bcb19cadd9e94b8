#pragma once
// A scene's ambient bed under the music (wind, a settling house): played looped on the AudioSource
// of its own object, and silent whenever the player has muted the music. Its cues are the scene's
// one-off effects (the film's slam and stingers), played as effects when a timeline calls them.
#include <vector>

#include "engine/components.h"

class SceneAmbience : public eng::Component {
  public:
    const eng::AudioClip* auAmbience = nullptr;
    float fVolume = 0.4f;
    std::vector<const eng::AudioClip*> LIST_CUE;

    // Plays cue `index` through the effect player, so the effects switch mutes it.
    void PlayCue(int index);

  protected:
    void Start() override;
    void Update() override;

  private:
    bool muted_ = false;
};
