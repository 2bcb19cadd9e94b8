#pragma once
// The six candle holders before the music room's mirror, seen close. The player sets a candle from
// the bar into a holder and takes it back with another tap; when every holder carries a candle of
// the length it wants the puzzle is solved and the game returns to the music room half a second
// later. Each candle stands twice: in the close-up and on the mirror's ledge in the room.
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "game/rooms/RaycastClicker.h"

class CollectedItem;
class Film;
class Room;

class MirrorPuzzle : public eng::Component {
  public:
    struct Shell {
        // The holder's entry in the record's R8_MIRROR_SHELL_CANDLE_ID.
        int iShellIndex = 0;
        // The puzzle it belongs to; its own puzzle when left empty.
        eng::Ref<MirrorPuzzle> thisMirrorPuzzle;
        // The holder in the close-up, with a collider; its first child is the short candle, its
        // second the long one (taken at Init).
        eng::Ref<eng::GameObject> objShell;
        eng::Ref<eng::GameObject> objShortCandle;
        eng::Ref<eng::GameObject> objLongCandle;
        // The same two candles on the ledge in the room view.
        eng::Ref<eng::GameObject> objR8ShortCandle;
        eng::Ref<eng::GameObject> objR8LongCandle;
        // The candle set here, or none.
        eng::Ref<CollectedItem> thisCandle;
        // Wants a long candle; otherwise a short one.
        bool isLongCandle = false;

        CollectedItem* CANDLE() const;
        // Sets (and uses) a candle here, or empties the holder; the record follows.
        void CANDLE(CollectedItem* v);
        // Takes the holder's candles and puts back the one the record keeps here.
        void Init();
        bool isCorrectCandle() const;
    };

    eng::Ref<Film> thisFilm;
    // Where a solved puzzle returns to.
    eng::Ref<Room> GoToRoom;
    eng::Ref<eng::Camera> thisCamera;
    RaycastClicker thisRaycastClicker;
    // Heard when a tap on an empty holder has no candle to set (nothing or another item selected).
    const eng::AudioClip* auTouching = nullptr;
    // The items that count as short and as long candles, compared by id.
    std::vector<eng::Ref<CollectedItem>> LIST_SHORT_CANLDE_CANBE_ADD;
    std::vector<eng::Ref<CollectedItem>> LIST_LONG_CANLDE_CANBE_ADD;
    std::vector<Shell> LIST_SHELL;

    // R8_MIRROR_PUZZLE of the record.
    bool isFinish() const;
    void isFinish(bool value);

    bool isShortCandle(const CollectedItem* item) const;
    bool isLongCandle(const CollectedItem* item) const;
    bool isContaint(const CollectedItem* item) const;
    // The first holder whose objShell is `obj`, or none.
    Shell* GetShell(const eng::GameObject* obj);
    bool isComplete() const;
    void Check();

  protected:
    void Awake() override;
    void Update() override;

  private:
    void OnTap(eng::GameObject* hit);
    void ReturnToRoom();
};

HH_INLINE_RECORD(MirrorPuzzle::Shell)
