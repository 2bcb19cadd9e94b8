#pragma once
// One of the machine's three bottle places: the empty glass stands there until its own bottle item is
// put in, which shows the filled bottle (objRender). After a finished run the bottles show empty.
#include "engine/input.h"
#include "engine/object.h"
#include "engine/registry.h"

class CollectedItem;

class Bottle : public eng::Component {
  public:
    // The filled bottle.
    eng::Ref<eng::GameObject> objRender;
    // The catalogue entry of the bottle item this place takes.
    eng::Ref<CollectedItem> thisCollectedItem;

    bool isUsed() const;
    bool isShowing() const;
    bool isCorrect(const CollectedItem* item) const;
    void Show(bool act);

    // A touch on the bottle is a touch on the machine it belongs to.
    void OnPointerUp(const eng::PointerEvent& ev) override;

  protected:
    void Start() override;
};
