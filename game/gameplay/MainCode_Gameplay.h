#pragma once
// The gameplay scene's controller: the heads-up display over the room views (room buttons, the back
// button that closes a close-up view, settings, hint and skip buttons, the info text), the inventory
// bar with one slot per held item, and a small effect at every press.
//
// The display is drawn on a canvas rendered by whichever camera shows the world at the moment: the
// current room's, or an open close-up view's. UpdateCameraToCanvas is the one way to change that.
#include <functional>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/sequence.h"
#include "engine/ui.h"
#include "game/core/MySingleton.h"
#include "game/core/TheEventManager.h"
#include "game/feedback/GameFeedback.h"

class CollectedItem;
class PlayerCollectedItemUI;
class Puzzle;
class Room;

// The room side reaches it only as the HeadsUpDisplay (game/feedback/GameFeedback.h).
class MainCode_Gameplay : public MySingleton<MainCode_Gameplay>, public HeadsUpDisplay {
  public:
    // Buttons, info text and the camera hand-over.
    class UIManager {
      public:
        eng::Ref<eng::Canvas> thisCanvas;
        // The open close-up view's camera, or none.
        eng::Ref<eng::Camera> thisZoomingCamera;
        eng::Ref<eng::GameObject> objPanel;
        eng::Ref<eng::Button> buGoToNextRoom;
        eng::Ref<eng::Button> buGoToPreRoom;
        eng::Ref<eng::Button> buBack;
        eng::Ref<eng::Button> buSetting;
        eng::Ref<eng::Button> buHint;
        eng::Ref<eng::Button> buSkipPuzzle;
        // Carries a TimeLife that hides it again.
        eng::Ref<eng::GameObject> objTextInfo;
        eng::Ref<eng::Text> txtTextInfo;
        // The last puzzle that offered the skip button.
        eng::Ref<Puzzle> puzzleToSkip;

        // Hands the display to a camera: closes an open close-up view, shows the room buttons or the
        // back button, takes the popup canvas along, and takes down the info text when the view changes.
        void UpdateCameraToCanvas(eng::Camera* _camera, bool _isZoomCamera);
        void ShowSkipPuzzle(bool act, Puzzle* puzzle);
        void ShowTextInfo(const std::string& text);
        // Takes the info text down at once (its timer starts again with the next ShowTextInfo).
        void HideTextInfo();
        void HandleOnSelectedItem(CollectedItem* item);
        void Active(bool act);

      private:
        friend class MainCode_Gameplay;
        void Start();
        MainCode_Gameplay* owner_ = nullptr;
    };

    // The inventory bar.
    class CollectItemUI {
      public:
        // The template of a slot, and the container new slots go into.
        eng::Ref<eng::GameObject> objTrackSample;
        eng::Ref<eng::GameObject> tranParent;
        // The slots in bar order; the layout gives the first ones (at least three), more are added.
        std::vector<eng::Ref<PlayerCollectedItemUI>> LIST_ITEM_UI;
        eng::Ref<eng::ScrollView> thisScrollRect;
        // Where slot 0 sits in the container and the step to the next slot (canvas units): the bar
        // lays its slots out itself.
        eng::Vec2 vSlotOrigin{0, -55};
        eng::Vec2 vSlotStep{0, -110};

        // Rebuilds the bar from the held ids, then scrolls to its end.
        void UpdateUI();
        void Add(CollectedItem* item);
        // The same, looking for a free slot from index `from` on, which it moves past the slot filled.
        void Add(CollectedItem* item, size_t& from);
        // Empties every slot.
        void Reset();
        bool IsContained(const std::string& _itemID) const;
        void UpdatePoision();
        void UpdateVerticalNormalizedPosition();
        // A scroll to the end still waiting for its moment happens now (an input script that
        // scrolls to a slot must not see the bar jump away under it).
        void FinishScrolling();

      private:
        friend class MainCode_Gameplay;
        eng::Sequence ScrollToEnd();
        void PlaceSlot(PlayerCollectedItemUI& slot, int index);
        void FitContainer();
        MainCode_Gameplay* owner_ = nullptr;
        eng::SequenceId scrolling_ = 0;
    };

    UIManager thisUIManager;
    CollectItemUI thisCollectItemUI;

    void SetButton(eng::Button* _bu) override;
    void HandleOnChangedPlayerCollectedList(CollectedItem* item);
    void HandleOnLoadedScene(Room* _room);
    // Authoring check: logs every active pick-up whose id is not its object's name.
    void FindCollection();

    // The heads-up display, as the rooms, props and puzzles see it.
    void ShowView(eng::Camera* _camera, bool _isZoomCamera) override {
        thisUIManager.UpdateCameraToCanvas(_camera, _isZoomCamera);
    }
    void ShowSkipPuzzle(bool _act, Puzzle* _puzzle) override { thisUIManager.ShowSkipPuzzle(_act, _puzzle); }
    void ShowTextInfo(const std::string& _text) override { thisUIManager.ShowTextInfo(_text); }
    // Opens the main book unless it is already showing.
    void ShowMainBook() override;
    void ShowPanel(bool _act) override { thisUIManager.Active(_act); }

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    void HandleOnChangedPlayerCollectionItemList() { thisCollectItemUI.UpdateUI(); }
    void HandleOnSelectedItem(CollectedItem* item) { thisUIManager.HandleOnSelectedItem(item); }
    EventSubscriptions events_{this};
};

HH_INLINE_RECORD(MainCode_Gameplay::UIManager)
HH_INLINE_RECORD(MainCode_Gameplay::CollectItemUI)
