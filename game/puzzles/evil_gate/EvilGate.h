#pragma once
// The evil gate, a room of its own: four red candles set into its holders let the gate open, and the
// open gate takes the baby figure. That starts the closing film, during which the heads-up display
// is hidden; the film's end brings the display back, shuts the gate and opens the altar below it.
// Solved is EVIL_GATE_FINISH, after which the gate takes no more taps.
#include <vector>

#include "engine/components.h"
#include "engine/object.h"
#include "game/inventory/CollectedItem.h"
#include "game/props/Film.h"
#include "game/puzzles/evil_gate/ShellRedCandle.h"
#include "game/rooms/RaycastClicker.h"
#include "game/rooms/UnitCabinet.h"

class EvilGate : public eng::Component {
  public:
    eng::Ref<eng::Camera> thisCamera;
    // The gate's open and closed pictures; open shows the place the baby goes.
    eng::Ref<UnitCabinet> thisUnitCabinet;
    // The baby figure standing in the open gate.
    eng::Ref<eng::GameObject> objBaby;
    // The gate itself, with its collider.
    eng::Ref<eng::GameObject> objBodyGate;
    std::vector<eng::Ref<ShellRedCandle>> ListShellCandle;
    eng::Ref<CollectedItem> thisBabyItem;
    // The items that count as red candles, matched by id.
    std::vector<eng::Ref<CollectedItem>> ListRedCandleToAdd;
    RaycastClicker thisRaycastClicker;
    // The closing film; its timeline ends by calling ActiveUI.
    eng::Ref<Film> thisPlayableDirector;
    // The altar the film's end opens (may be empty): a game that ended during the film finds it open.
    eng::Ref<UnitCabinet> thisAltar;
    // Heard when a tap changes nothing: the gate short of candles, an empty holder without a red
    // candle to set, a holder of the full gate.
    const eng::AudioClip* auTouching = nullptr;

    bool isFinish() const;
    void isFinish(bool value);
    // The baby figure has been given (it is among the used items).
    bool isShowingBabyIcon() const;
    // Every holder holds a candle.
    bool isFullCandle() const;

    // The holder an object carries, or nullptr.
    ShellRedCandle* ClickShell(eng::GameObject* obj) const;
    bool isCorrectCandleToAdd(const CollectedItem* item) const;

    // A tap at a screen position, as the pointer gives it.
    void Tap(eng::Vec2 screen);
    void Finish();
    // The end of the closing film.
    void ActiveUI();

  protected:
    void Start() override;
    void Update() override;

  private:
    void ShowBaby(bool act);
};
