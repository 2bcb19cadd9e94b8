#pragma once
// The symbol box's lid: a row of buttons, each showing a symbol. Pressing one button and then
// another swaps their symbols; when every button shows the symbol of the solution order the box is
// solved and the game goes back to the hall. The symbols are shuffled anew with every load of the
// house, and a shuffle never leaves them in the solution order.
#include <vector>

#include "engine/assets.h"
#include "engine/components.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/sequence.h"
#include "game/rooms/RaycastClicker.h"

class Room;

class BoxCPuzzle : public eng::Component {
  public:
    // One button of the lid; its symbol is the sprite of its first child.
    struct ButtonSymbol {
        eng::Ref<eng::GameObject> objButton;
        eng::Ref<eng::SpriteRenderer> renderButton;
        eng::Ref<eng::SpriteRenderer> renderSymbol;

        eng::GameObject* objBUTTON() const { return objButton.get(); }
        const eng::Sprite* sprSymbol() const;
        void SetSprSymbol(const eng::Sprite* sprite);
        // Grey while selected, white otherwise.
        void Choose(bool selected);
        // Takes the two sprite displays from the button.
        void Take();
    };

    // The first puzzle object created.
    static BoxCPuzzle* Instance;

    // The buttons, in solution order.
    std::vector<ButtonSymbol> LIST_BUTTON_SYMBOL;
    // Element i is the symbol button i must show.
    std::vector<const eng::Sprite*> ListSymbolSprite;
    RaycastClicker thisRaycastClicker;
    eng::Ref<Room> GoToRoom;
    eng::Ref<eng::Camera> thisCamera;
    // Played on every press that hits something.
    const eng::AudioClip* auTouching = nullptr;
    // A swap is under way: presses are ignored.
    bool isProcessing = false;
    // The first and second selected buttons (indices into LIST_BUTTON_SYMBOL), or -1.
    int ButtonSymbol1 = -1;
    int ButtonSymbol2 = -1;

    bool isFinish() const;
    void isFinish(bool value);

    // The index of the first button whose object is `o`, or -1.
    int GetButtonSymbol(const eng::GameObject* o) const;
    bool isCorrect() const;
    void CheckFinish();
    void Shuffle();
    // A press at a screen position, as the pointer gives it.
    void Press(eng::Vec2 screen);

    ~BoxCPuzzle() override;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    eng::Sequence Swap();
};

HH_INLINE_RECORD(BoxCPuzzle::ButtonSymbol)
