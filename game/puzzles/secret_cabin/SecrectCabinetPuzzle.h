#pragma once
// The study's weighing scale: two pans of four places each, guarding the secret cabinet. An animal
// selected in the inventory goes onto the empty place tapped; a tap on a filled place takes its
// animal back into the inventory. All eight places filled with both pans weighing the same solves
// it: back to the study, where the cabinet door swings open. It offers no skip.
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/components.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/sequence.h"
#include "game/rooms/RaycastClicker.h"

class CollectedItem;
class Film;
class MiniTrack;
class SecretCabin;

class SecrectCabinetPuzzle : public eng::Component {
  public:
    // One row of the weight table.
    struct ConfigAnimalWeigh {
        // The animal figure; rows are matched by the item's id.
        eng::Ref<CollectedItem> thisAnimal;
        int iWeight = 0;
        // The weight's number, shown beside the animal on the scale.
        const eng::Sprite* sprWeight = nullptr;

        int iWEIGHT() const { return iWeight; }
    };

    RaycastClicker thisRaycastClicker;
    // The places: 0 to 3 the first (left) pan, 4 to the end the second.
    std::vector<eng::Ref<MiniTrack>> LIST_MINI_TRACK;
    std::vector<ConfigAnimalWeigh> LIST_CONFIG_WEIGHT;
    eng::Ref<eng::Camera> thisCamera;
    // Played on every tap that hits something.
    const eng::AudioClip* auTouching = nullptr;
    // The scare, tried on every tap that hits something; it plays as often as its own count allows.
    eng::Ref<Film> thisFilm;
    // The cabinet opened on solving.
    eng::Ref<SecretCabin> thisSecretCabin;

    static constexpr int kPlacesOnAPan = 4;

    bool isFinish() const;
    // The first row whose animal carries the item's id, or none.
    const ConfigAnimalWeigh* GetWeight(const CollectedItem* item) const;
    bool isContain(const CollectedItem* item) const { return GetWeight(item) != nullptr; }
    // What stands on a pan now (0 the first, 1 the second), full or not: the beam leans by it.
    int GetPanWeight(int pan) const;
    // The balance test: both pans full and of one weight solves the scale.
    void Check();
    // A tap at a screen point, as the pointer's release gives it.
    void Tap(float x, float y);

  protected:
    void Update() override;

  private:
    eng::Sequence IeFinish();
};

HH_INLINE_RECORD(SecrectCabinetPuzzle::ConfigAnimalWeigh)
