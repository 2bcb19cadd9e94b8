#pragma once
// The machine of the rebirth chamber. It is put together from found items: four gears, the crown
// that sits on them and three bottles, each given by selecting the item and touching its place. With
// every part in, the lever starts it: the gears turn, and the machine's film plays; the film's end
// calls Finish, which marks the machine as done in the player record.
//
// Parts in place are kept only as used items, so a reload shows them again. The machine is no
// puzzle screen: it cannot be skipped.
#include "engine/components.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "game/puzzles/reborn/Bottle.h"
#include "game/puzzles/reborn/Gear.h"
#include "game/puzzles/reborn/MoveObject.h"
#include "game/rooms/Item.h"
#include "game/rooms/RaycastClicker.h"

class CollectedItem;

class Machine : public Item {
  public:
    // Read from the record when the machine first becomes active.
    bool isFinish = false;
    // Started once: the lever stays put for the rest of the scene.
    bool isPlaying = false;
    eng::Ref<Gear> thisBiggestGear;
    eng::Ref<Gear> thisMidGear;
    eng::Ref<Gear> thisSmallGear;
    eng::Ref<Gear> thisSmallestGear;
    // The catalogue entry of the crown, and the crown in place.
    eng::Ref<CollectedItem> thisCoroaCollectedItem;
    eng::Ref<eng::GameObject> objCorao;
    eng::Ref<Bottle> thisEyeBottle;
    eng::Ref<Bottle> thisBloodBottle;
    eng::Ref<Bottle> thisFingerBottle;
    eng::Ref<MoveObject> thisButtonStart;
    eng::Ref<eng::TimelinePlayer> tlFilm;
    // The status pictures: not finished, finished.
    eng::Ref<eng::GameObject> objBubbleStatus1;
    eng::Ref<eng::GameObject> objBubbleStatus2;
    RaycastClicker thisRaycastClicker;
    // Heard when a tap on the machine puts nothing in and pulls no lever.
    const eng::AudioClip* auTouching = nullptr;

    // Every gear and bottle in place and the crown on.
    bool isReadyToStart() const;

    void TouchMe() override;
    void StartMachine();
    void StopMachine();
    void PlayFilm();
    void Finish();

  protected:
    void Init() override;

  private:
    // Smallest first: the order in which a touched place is tried.
    Gear* GearAt(size_t i) const;
    Bottle* BottleAt(size_t i) const;
    static constexpr size_t kGears = 4;
    static constexpr size_t kBottles = 3;
};
