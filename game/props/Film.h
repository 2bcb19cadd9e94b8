#pragma once
// A short scare clip: a drawn sequence (objFilm) run by a timeline, with the device shaking as it
// starts. Each clip plays a set number of times per load of the gameplay scene, once by default;
// rooms and puzzle screens call Play or IePlay and need not count.
#include "engine/components.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/sequence.h"

class Film : public eng::Component {
  public:
    // How many more times the clip may play; not stored, so every load allows it again.
    int iCount = 1;
    eng::Ref<eng::TimelinePlayer> thisFilm;
    // What the clip shows; hidden until it plays (the timeline hides it again at its end).
    eng::Ref<eng::GameObject> objFilm;

    void Play();
    // Plays after `_timedelay` seconds of game time, if the count still allows it then.
    void IePlay(float _timedelay);

  protected:
    void Start() override;

  private:
    eng::Sequence PlayLater(float delay);
};
