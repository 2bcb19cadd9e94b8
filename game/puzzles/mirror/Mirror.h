#pragma once
// The mirror of the music room. Until its candles are right a touch opens the candle holders'
// close-up; afterwards each touch cracks the glass one stage further, and the last stage shows what
// was hidden behind it.
#include <vector>

#include "engine/assets.h"
#include "engine/components.h"
#include "engine/input.h"
#include "engine/object.h"

class Room;

class Mirror : public eng::Component {
  public:
    // The candle holders' close-up.
    eng::Ref<Room> GoToRoom;
    // The crack stages, 0 the whole glass; exactly the current one is shown.
    std::vector<eng::Ref<eng::GameObject>> MirrorPeach;
    // Shown with the last stage; may be empty (or gone, once taken).
    eng::Ref<eng::GameObject> objHindingObj;
    eng::Ref<eng::ParticleBurst> effBrokenMirror;
    // Played on each crack.
    const eng::AudioClip* auTouching = nullptr;
    // The glass itself; the stages do the drawing.
    eng::Ref<eng::SpriteRenderer> renderMirror;

    // iR8MirrorPeachIndex of the record, read within the stages there are.
    int iIndex() const;
    void iIndex(int value);
    // R8_MIRROR_PUZZLE of the record.
    bool isFinishPuzzle() const;
    void ShowPeach();

    void OnPointerUp(const eng::PointerEvent&) override;

  protected:
    void Awake() override;

  private:
    int LastStage() const { return static_cast<int>(MirrorPeach.size()) - 1; }
};
