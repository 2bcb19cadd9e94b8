#pragma once
// One candle holder of the evil gate. The candle set here is kept in the player record's holder list,
// so a reloaded game finds it standing where the player left it.
#include <string>

#include "engine/object.h"
#include "game/inventory/CollectedItem.h"

class ShellRedCandle : public eng::Component {
  public:
    // The holder's entry in the record's EVILGATE_SHELL_RED_CANDLE_ID.
    int iIndex = 0;
    // The candle shown standing in the holder.
    eng::Ref<eng::GameObject> objCandle;
    // The candle set here (a catalogue entry), or none.
    eng::Ref<CollectedItem> thisCandle;

    CollectedItem* RED_CANDLE() const { return thisCandle.get(); }
    // An item stands here (used up from the inventory); none gives the candle standing here back.
    void RED_CANDLE(CollectedItem* v);

    // Entry iIndex of the record's holder list; empty when there is none.
    std::string strCandleId() const;
    void strCandleId(const std::string& id);

  protected:
    void Start() override;
};
