#pragma once
// An openable part (drawer, box, cupboard, door): open and closed pictures, an object revealed only
// while open, open and close sounds, and a status id under which the state is kept in the player
// record, so a reloaded game shows every container as the player left it.
#include <string>

#include "engine/assets.h"
#include "engine/object.h"

class UnitCabinet : public eng::Component {
  public:
    // The status id in the player record; true means open. One per container.
    std::string strId;
    eng::Ref<eng::GameObject> objOpenStt;
    eng::Ref<eng::GameObject> objCloseStt;
    eng::Ref<eng::GameObject> objHidingItem;
    const eng::AudioClip* auOpen = nullptr;
    const eng::AudioClip* auClose = nullptr;

    bool isOpenning() const;

    // Shows the state, plays the clips that are set (when asked to) and stores the state.
    void Open(bool _act, bool _withSound);
    // The opposite state, silently.
    void CloseOpen() { Open(!isOpenning(), false); }

  protected:
    void Start() override;
};
