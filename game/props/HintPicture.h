#pragma once
// A picture with a place for an item (a photo into an empty frame). Only a selected item does
// anything; what the picture then shows is the lock's element picture.
#include "game/rooms/Item.h"
#include "game/rooms/ItemElementManager.h"

class HintPicture : public Item {
  public:
    eng::Ref<ItemElementManager> thisItemElementManager;

    void TouchMe() override;
};
