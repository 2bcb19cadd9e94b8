#pragma once
// The plant in the hall, which grows a stage at each touch; the touch that brings it to its last
// stage reveals what it hid, which stays shown while the plant is grown. Its stage is kept in the
// player record (one plant in the game).
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/components.h"
#include "game/rooms/Item.h"

class Plant : public Item {
  public:
    std::string strID;
    // Revealed by the touch that reaches the last stage; may be empty.
    eng::Ref<eng::GameObject> thisHidingObject;
    eng::Ref<eng::SpriteRenderer> sprPlant;
    // The growth stages, first to last.
    std::vector<const eng::Sprite*> ArraySpritePlant;

    // The current stage, read from and written to the record.
    int iIndex() const;
    void iIndex(int value);

    void TouchMe() override;

  protected:
    void Init() override;

  private:
    void ShowStage();
    int lastStage() const { return static_cast<int>(ArraySpritePlant.size()) - 1; }
};
