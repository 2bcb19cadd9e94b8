#pragma once
// The sliding picture: 4 rows by 5 columns of cells, one of them the hole. A tap on a cell beside
// the hole slides its piece into it; when every cell shows its own piece again the puzzle is solved,
// the opener shows the finished picture and the game goes back to a room. The pieces are shuffled
// anew with every load of the house, and the shuffle always leaves a picture that can be solved.
#include <array>
#include <vector>

#include "engine/assets.h"
#include "engine/components.h"
#include "engine/object.h"
#include "game/rooms/Puzzle.h"
#include "game/rooms/RaycastClicker.h"

class PicPeach;
class PicPuzzle;
class Room;

class PicPeachPuzzle : public Puzzle {
  public:
    static constexpr int kRows = 4;
    static constexpr int kColumns = 5;

    RaycastClicker thisRaycastClicker;
    eng::Ref<eng::Camera> thisCamera;
    // Where the game goes once the picture is finished.
    eng::Ref<Room> GoToRoom;
    eng::Ref<PicPuzzle> thisPicPuzzle;
    // Played once per slide.
    const eng::AudioClip* auTouching = nullptr;
    // Played for a tap on a piece that cannot slide (not beside the hole) or on the hole.
    const eng::AudioClip* auTouchingOff = nullptr;
    // Every cell, the hole included; the shuffle goes through them in this order.
    std::vector<eng::Ref<PicPeach>> LIST_PEACH;
    // [iX][iY]; a place no cell claims stays empty.
    std::array<std::array<eng::Ref<PicPeach>, kColumns>, kRows> ARRAY_PIC_PEACH;

    bool isFinishPuzzle() const;
    // Stores the flag as set, whatever the value given.
    void isFinishPuzzle(bool);

    void SetFinish() override;
    void GotoRoom();

    // The hole beside a cell, or none.
    PicPeach* GetNeubourth(const PicPeach* cell) const;
    // Any neighbour place of a cell, drawn at random; an empty place gives none.
    PicPeach* GetRandomNeubourth(const PicPeach* cell) const;
    void Shuffle();
    bool isFinish() const;
    // Whether sliding can bring the pieces home from where they stand now.
    bool isSolvable() const;

    // Slides the cell's piece into the hole beside it, as a tap does; false when it cannot move.
    bool Slide(PicPeach* cell);

  protected:
    void Start() override;
    void Update() override;

  private:
    // The places beside (x, y) inside the grid, in the fixed probing order.
    static std::vector<std::array<int, 2>> Neighbours(int x, int y);
    PicPeach* At(int x, int y) const;
    void MakeSolvable();
};
