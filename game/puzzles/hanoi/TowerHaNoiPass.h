#pragma once
// The tower puzzle: three pegs, the top disc of a peg dragged onto another, never onto a smaller
// one. Five discs on the third peg solve it: the cabinet on the workshop table opens and the game
// goes back to the workshop, offering to rate it.
#include <vector>

#include "engine/assets.h"
#include "engine/components.h"
#include "engine/object.h"
#include "game/rooms/Puzzle.h"
#include "game/rooms/RaycastClicker.h"

class HanoiTable;
class Room;
class Tower;

class TowerHaNoiPass : public Puzzle {
  public:
    // The first puzzle created.
    static TowerHaNoiPass* instance;

    eng::Ref<HanoiTable> thisHanoiTable;
    // The three pegs; the last is the goal.
    std::vector<eng::Ref<Tower>> LIST_TOWER;
    RaycastClicker thisRaycastClicker;
    // The disc being dragged, or none.
    eng::Ref<eng::GameObject> thisMovingPeach;
    // The camera the pointer is read through: the puzzle room's, else the main camera when the
    // puzzle first becomes active.
    eng::Ref<eng::Camera> thisCamera;
    // Played when a disc is picked up.
    const eng::AudioClip* auTouching = nullptr;
    // Played when a press takes no disc (one under another, a peg) or a drop is refused.
    const eng::AudioClip* auTouchingOff = nullptr;
    eng::Ref<Room> GoToRoom;

    bool isFinish() const;
    // The peg nearest to a point; beyond 10 units of every peg, the first.
    Tower* GetNearestTower(eng::Vec2 point) const;
    void UpdateAllPeach();
    void SetFinish() override;
    void ReturnRoom();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
