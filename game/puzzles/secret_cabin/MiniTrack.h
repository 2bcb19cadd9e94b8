#pragma once
// One place on a pan of the study's weighing scale. It shows the animal standing on it twice (on the
// scale's own screen and on the small scale seen from the study) with the animal's weight beside it,
// and keeps which animal that is in the player record, so a half-filled scale survives a restart.
#include "engine/components.h"
#include "engine/object.h"
#include "engine/registry.h"

class CollectedItem;
class SecrectCabinetPuzzle;

class MiniTrack : public eng::Component {
  public:
    // The place's entry in the record's R2_MINI_TRACK_ANIMAL_ID (0..7).
    int iIndex = 0;
    eng::Ref<SecrectCabinetPuzzle> thisSecrectCabinetPuzzle;
    // The animal standing here, or none.
    eng::Ref<CollectedItem> thisCollectedItem;
    eng::Ref<eng::SpriteRenderer> thisIcon;
    eng::Ref<eng::SpriteRenderer> thisIconAtRoot;
    eng::Ref<eng::SpriteRenderer> thisValue;
    // The weight of the animal standing here, 0 when empty.
    int iWeight = 0;

    CollectedItem* DATA() const { return thisCollectedItem.get(); }
    // Puts an animal of the scale's weight table on the place (none empties it) and records it. Anything
    // that is not such an animal leaves the place empty: it has no weight to stand for.
    void DATA(CollectedItem* v);

  protected:
    // Puts back the animal the record keeps for this place.
    void Awake() override;
};
