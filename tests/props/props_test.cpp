// The room props played in a small house: the plant's stages, the mannequin's sawing, the skull, the
// owl, the window and its scare clip, the sliding screen, the turning gears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/TheEventManager.h"
#include "game/props/DragFan.h"
#include "game/props/Film.h"
#include "game/props/MachineGear.h"
#include "game/props/Plant.h"
#include "game/rooms/UnitCabinet.h"
#include "rooms/house_support.h"

namespace {

using hhhouse::House;

// A container of a prop: open and closed pictures, an item inside, a lock picture when locked.
std::string Prop(const std::string& name, float x, float y, const std::string& components,
                 const std::string& children = "") {
    // The pieces are pasted as raw text, so `components` must not be empty: the fixed part before
    // it ends in a comma. `children` follows LockPicture directly and so has to bring its own
    // leading comma, as in `, { "name": "Frog" }`. Every prop gets the Closed, Open/Inside and
    // LockPicture children, whether its components use them or not.
    return R"(
        { "name": ")" +
           name + R"(", "position": [)" + std::to_string(x) + ", " + std::to_string(y) + R"(], "components": [
            { "type": "SpriteRenderer", "sortingOrder": 5 }, { "type": "BoxCollider2D", "size": [1.2, 1.2] }, )" +
           components + R"( ], "children": [
            { "name": "Closed" }, { "name": "Open", "active": false, "children": [ { "name": "Inside" } ] },
            { "name": "LockPicture", "active": false } )" +
           children + " ] }";
}

// The object names are paths below the prop that `Prop` builds, so this only fits inside one. The
// id is also the key of the saved state, as in `record().GetStatus("t_mannequin")`, so two props
// must not share one.
std::string Cabinet(const std::string& id) {
    return R"({ "type": "UnitCabinet", "strId": ")" + id +
           R"(", "objOpenStt": "Open", "objCloseStt": "Closed", "objHidingItem": "Open/Inside", "auOpen": "open" })";
}

// One element, so a single right item completes the lock and shows LockPicture. The owl and the
// picture take the same r3_handle_door; no test here feeds both.
std::string Lock(const std::string& item) {
    return R"({ "type": "ItemElementManager", "ListElement": [ { "thisCollectionItem": "prefab:)" + item +
           R"(", "objSpriteElement": "LockPicture" } ] })";
}

// The props stand in two rows, at least 1.5 apart with colliders 1.2 wide, so a tap at the middle
// of one cannot land on its neighbour. The fan's track at y -2 runs clear below them. Keep those
// gaps when adding a prop, and a comma between entries, since the text is joined by hand.
std::string PropsHouse() {
    const std::string room1 =
        Prop("Plant", -5, 2,
             R"({ "type": "Plant", "auTouching": "touch", "strID": "r1_plant", "sprPlant": ".",
                  "thisHidingObject": "Frog", "ArraySpritePlant": ["icon_key", "icon_lens", "slot_frame", "icon_key"] })",
             R"(, { "name": "Frog" })") +
        "," +
        Prop(
            "Mannequin", -3, 2,
            Cabinet("t_mannequin") + "," + Lock("r1_key_box") +
                R"(, { "type": "Manorcanh", "auTouching": "touch", "thisItemElementManager": ".", "unitCabinet": ".",
                        "objSawAnimation": "Saw", "objBodyAnimation": "Body" })",
            R"(, { "name": "Saw" }, { "name": "Body" })") +
        "," +
        Prop(
            "Skull", -1, 2,
            Cabinet("t_skull") + "," + Lock("r2_key_door") +
                R"(, { "type": "Skull", "auTouching": "touch", "thisItemElementManager": ".", "thisUnitCabinet": "." })") +
        "," +
        Prop(
            "Owl", 1, 2,
            Cabinet("t_owl") + "," + Lock("r3_handle_door") +
                R"(, { "type": "Owl", "auTouching": "touch", "thisItemElementManager": ".", "thisUnitCabinet": "." })") +
        "," +
        Prop(
            "Window", 3, 2,
            Cabinet("t_window") +
                R"(, { "type": "window", "auTouching": "touch", "thisFilm": "Film", "thisUnitCabinet": "." })",
            R"(, { "name": "Film", "components": [
                    { "type": "AudioSource", "clip": "fx_horror" },
                    { "type": "TimelinePlayer", "duration": 1,
                      "activations": [ { "target": "Clip", "start": 0, "end": 1 } ],
                      "signals": [ { "time": 0, "calls": [ { "target": ".", "component": "AudioSource", "op": "Play" } ] } ] },
                    { "type": "Film", "thisFilm": ".", "objFilm": "Clip" } ],
                  "children": [ { "name": "Clip", "components": [ { "type": "SpriteRenderer", "sortingOrder": 40 } ] } ] })") +
        "," +
        Prop(
            "Curtains", -5, -0.5,
            R"({ "type": "Curtains", "auTouching": "touch", "objCurtainOn": "Drawn", "objCurtainOff": "Hanging" })",
            R"(, { "name": "Drawn", "active": false }, { "name": "Hanging" })") +
        "," +
        Prop("Lamp", -3.5, -0.5, R"({ "type": "LightBuld", "auTouching": "touch", "objLight": "Light" })",
             R"(, { "name": "Light", "active": false })") +
        "," +
        Prop(
            "Book", -2, -0.5,
            Cabinet("t_book") + R"(, { "type": "RotBook", "auTouching": "touch", "thisUnitCabinet": "." })") +
        "," +
        Prop("Picture", -0.5, -0.5,
             Lock("r3_handle_door") +
                 R"(, { "type": "HintPicture", "auTouching": "touch", "thisItemElementManager": "." })") +
        "," + Prop("Mirror", 1, -0.5, R"({ "type": "HorrorMirror", "auTouching": "touch" })") +
        R"(,
        { "name": "FanLeft", "position": [-2, -2] }, { "name": "FanRight", "position": [2, -2] },
        { "name": "Fan", "position": [0, -2], "components": [
            { "type": "SpriteRenderer", "sortingOrder": 5 }, { "type": "BoxCollider2D", "size": [1, 1] },
            { "type": "DragFan", "tranPoint1": "/Room1/Group/FanLeft", "tranPoint2": "/Room1/Group/FanRight" } ] },
        { "name": "Gears", "position": [5, -2], "components": [
            { "type": "MachineGear", "LIST_GEAR": [ { "tranGear": "Big", "fSpeed": 30 }, { "tranGear": "Small", "fSpeed": -60 } ] } ],
          "children": [ { "name": "Big", "rotation": 10 }, { "name": "Small" } ] })";
    // The items lie in the second room, but the tests never walk over to pick them up: `give`
    // posts the collect event instead.
    const std::string room2 = R"(
        { "name": "r1_key_box", "prefab": "r1_key_box", "position": [-3, -2] },
        { "name": "r2_key_door", "prefab": "r2_key_door", "position": [-1, -2] },
        { "name": "r3_handle_door", "prefab": "r3_handle_door", "position": [1, -2] },
        { "name": "r1_lens", "prefab": "r1_lens", "position": [3, -2] },
        { "name": "r6_mainbook", "prefab": "r6_mainbook", "position": [3, 2] })";
    // Each room names the other as both its neighbours, so pressing Next twice leads back to
    // Room1. The test that leaves the sawing mannequin relies on this.
    return hhhouse::GameplayScene(
        {{"Room1", hhhouse::RoomObject("Room1", "room_1", 0, room1, "/Room2", "/Room2")},
         {"Room2", hhhouse::RoomObject("Room2", "room_2", 20, room2, "/Room1", "/Room1")}});
}

// Each test starts with `play()` and works on the objects of that run. Selecting is a step of its
// own after `give`, because a prop looks at the selected item and not at what the bar merely
// holds.
class Props : public House, public ::testing::Test {
  protected:
    // A second call within a test loads the same layout again over the saved record, which is how
    // the tests tell stored state from state that is laid out afresh. Pointers found before it
    // belong to the earlier run, so look the objects up again afterwards.
    eng::Engine& play() { return House::play(PropsHouse()); }
    void give(const std::string& id) {
        TheEventManager::PostEvent_OnCollectItem(inventory().GetCollectItemData(id));
    }
    // Counts game time, not real time, and stops at the first tick at or past the target, so it
    // can run over by up to one tick. The tests therefore check a little before and a little after
    // a deadline, never right on it.
    void wait(double seconds) {
        const double until = engine->time.time + seconds;
        while (engine->time.time < until) engine->tick();
    }
    // Dereferences without a check, so the prop must have been built with `Cabinet`; the plant,
    // curtains, lamp, picture and mirror have none.
    UnitCabinet& cabinet(const std::string& prop) { return *get<UnitCabinet>("/Room1/Group/" + prop); }
    static int count(const std::vector<std::string>& v, const std::string& s) {
        return static_cast<int>(std::count(v.begin(), v.end(), s));
    }
    // Every clip played by the current run, by name (sounds() counts from the last call of any run).
    std::vector<std::string> allSounds() {
        std::vector<std::string> out;
        // The search text is 8 characters long, so `at` lands on the first letter of the name, and
        // the name runs to the next quote: `"clip":"open"` gives `open`. An event without a clip
        // field would break this, as the failed search is not checked.
        for (const std::string& l : engine->trace.events("sound")) {
            const size_t at = l.find("\"clip\":\"") + 8;
            out.push_back(l.substr(at, l.find('"', at) - at));
        }
        return out;
    }
    // Reads the text whether or not its panel is showing, so a test that cares about visibility
    // must ask `infoShown` as well.
    std::string infoText() { return screen().thisUIManager.txtTextInfo->text; }
    bool infoShown() { return screen().thisUIManager.objTextInfo->activeSelf(); }
};

// The props that only show or hide something: what each touch does, what it sounds, and what a new
// load of the gameplay scene brings back.
TEST_F(Props, CurtainsLampBookPictureAndAnEmptyMirrorReactAsTheyShould) {
    play();
    eng::GameObject* drawn = find("/Room1/Group/Curtains/Drawn");
    eng::GameObject* hanging = find("/Room1/Group/Curtains/Hanging");
    eng::GameObject* light = find("/Room1/Group/Lamp/Light");
    eng::GameObject* picture = find("/Room1/Group/Picture/LockPicture");
    // The result is dropped on purpose: the call moves the starting point past the sounds of
    // loading, among them the skull's cabinet, so the next check hears the touches alone.
    sounds();

    tap("/Room1/Group/Curtains");
    tap("/Room1/Group/Curtains");  // drawn aside stays drawn aside
    EXPECT_TRUE(drawn->activeSelf());
    EXPECT_FALSE(hanging->activeSelf());
    // The curtains are given a touch clip in the layout, yet moving them is silent.
    EXPECT_TRUE(sounds().empty());

    tap("/Room1/Group/Lamp");
    EXPECT_TRUE(light->activeSelf());
    tap("/Room1/Group/Lamp");
    EXPECT_FALSE(light->activeSelf());
    // One sound for switching on and one for switching off; comparing the whole list also rules
    // out extra clips.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"touch", "touch"}));

    tap("/Room1/Group/Book");
    EXPECT_TRUE(cabinet("Book").isOpenning());
    // Only the cabinet's own sound is heard, although the book has a touch clip too.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"open"}));

    tap("/Room1/Group/Picture");  // nothing selected: nothing
    give("r1_key_box");
    select("r1_key_box");
    tap("/Room1/Group/Picture");  // the wrong item: nothing, still selected
    EXPECT_FALSE(picture->activeSelf());
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE()->strId, "r1_key_box");
    give("r3_handle_door");
    select("r3_handle_door");
    tap("/Room1/Group/Picture");
    EXPECT_TRUE(picture->activeSelf());

    // Drops what giving, selecting and placing the items may have sounded, so that the silence
    // checked below is the mirror's.
    sounds();
    tap("/Room1/Group/Mirror");  // no film: only a mirror
    EXPECT_EQ(engine->vibrations(), 0);
    EXPECT_TRUE(sounds().empty());

    play();  // the curtains and the lamp as laid out; the book and the picture as left
    EXPECT_FALSE(find("/Room1/Group/Curtains/Drawn")->activeSelf());
    EXPECT_TRUE(find("/Room1/Group/Curtains/Hanging")->activeSelf());
    EXPECT_FALSE(find("/Room1/Group/Lamp/Light")->activeSelf());
    EXPECT_TRUE(cabinet("Book").isOpenning());
    EXPECT_TRUE(find("/Room1/Group/Picture/LockPicture")->activeSelf());
}

// Each row: the stage before a touch, the stage after, the touch sounds it plays, whether the hidden
// object shows.
TEST_F(Props, PlantGrowsAStagePerTouchAndOnlyTheGrowingTouchToTheLastStageRevealsItsSecret) {
    struct Case {
        int before, after, touches;
        bool revealed;
    };
    // A touch that grows the plant sounds twice, one at the last stage only once. The last row
    // expects no reveal because the frog is hidden again before each touch, and a touch that does
    // not grow the plant leaves it hidden.
    const Case cases[] = {{0, 1, 2, false}, {1, 2, 2, false}, {2, 3, 2, true}, {3, 3, 1, false}};
    play();
    auto* plant = get<Plant>("/Room1/Group/Plant");
    auto* renderer = get<eng::SpriteRenderer>("/Room1/Group/Plant");
    eng::GameObject* frog = find("/Room1/Group/Plant/Frog");
    EXPECT_FALSE(frog->activeSelf());
    EXPECT_EQ(renderer->sprite, engine->assets.sprite("icon_key"));
    // The first and last stages share a picture, so the sprite alone cannot tell stage 0 from
    // stage 3; the index is checked beside it.
    const char* stages[] = {"icon_key", "icon_lens", "slot_frame", "icon_key"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // Hidden by hand so that `revealed` tells what this touch did and not what an earlier row
        // left showing.
        frog->SetActive(false);
        // Each row starts where the row before it ended, so a wrong stage stops the test rather
        // than failing every later row.
        ASSERT_EQ(plant->iIndex(), c.before);
        sounds();
        tap("/Room1/Group/Plant");
        EXPECT_EQ(plant->iIndex(), c.after);
        // The stage is in the record straight after the touch, without leaving the room or
        // reloading.
        EXPECT_EQ(record().R1_PLANT_STATUS_INDEX, c.after);
        EXPECT_EQ(renderer->sprite, engine->assets.sprite(stages[c.after]));
        EXPECT_EQ(count(sounds(), "touch"), c.touches);
        EXPECT_EQ(frog->activeSelf(), c.revealed);
    }
}

// A game left between the growing touch and taking the frog can still be finished; a frog taken
// stays taken.
TEST_F(Props, APlantGrownInAnEarlierGameShowsItsLastStageAndWhatItHidUntilTaken) {
    play();
    // Three touches take the plant from stage 0 through 1 and 2 to 3, the last of the four
    // pictures.
    for (int i = 0; i < 3; ++i) tap("/Room1/Group/Plant");
    ASSERT_TRUE(find("/Room1/Group/Plant/Frog")->activeSelf());
    play();  // a new run reads the stage from the save
    EXPECT_EQ(get<Plant>("/Room1/Group/Plant")->iIndex(), 3);
    EXPECT_EQ(get<eng::SpriteRenderer>("/Room1/Group/Plant")->sprite, engine->assets.sprite("icon_key"));
    EXPECT_TRUE(find("/Room1/Group/Plant/Frog")->activeSelf());
    // Puts the save back to a middle stage, to show that the frog's visibility at load follows
    // from the stored stage and is not simply on.
    record().R1_PLANT_STATUS_INDEX = 1;
    play();
    EXPECT_FALSE(find("/Room1/Group/Plant/Frog")->activeSelf());
}

// The sawing is timed: the saw shows at once, and the cabinet opens only when the time is up. The
// waits bracket that moment, 1.8 s being still shut and 2.1 s open.
TEST_F(Props, TheMannequinIsSawnOpenTwoSecondsAfterTheRightItem) {
    play();
    eng::GameObject* saw = find("/Room1/Group/Mannequin/Saw");
    eng::GameObject* body = find("/Room1/Group/Mannequin/Body");
    EXPECT_FALSE(saw->activeSelf());
    EXPECT_FALSE(body->activeSelf());

    tap("/Room1/Group/Mannequin");  // nothing selected: nothing
    EXPECT_FALSE(saw->activeSelf());
    give("r2_key_door");
    select("r2_key_door");
    tap("/Room1/Group/Mannequin");  // a wrong item: nothing, and it stays selected
    EXPECT_FALSE(saw->activeSelf());
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE()->strId, "r2_key_door");

    give("r1_key_box");
    select("r1_key_box");
    tap("/Room1/Group/Mannequin");
    EXPECT_TRUE(saw->activeSelf());
    wait(1.8);
    EXPECT_FALSE(cabinet("Mannequin").isOpenning());
    // Clears the list here so that the one `open` counted below falls within the last 0.3 s,
    // together with the cabinet opening.
    sounds();
    wait(0.3);
    EXPECT_TRUE(cabinet("Mannequin").isOpenning());
    EXPECT_EQ(count(sounds(), "open"), 1);
    EXPECT_FALSE(saw->activeSelf());
    EXPECT_TRUE(body->activeSelf());

    tap("/Room1/Group/Mannequin");  // open: nothing more
    // Longer than a full sawing, so a second one started by this touch would have ended and been
    // heard.
    wait(2.5);
    EXPECT_EQ(count(sounds(), "open"), 0);
}

// The unfinished sawing is dropped on leaving, not paused or completed elsewhere, while the item
// stays placed. Neither the cabinet nor the saved status may show it open.
TEST_F(Props, LeavingTheRoomWhileTheSawRunsLeavesTheMannequinShutUntilTheNextTouch) {
    play();
    give("r1_key_box");
    select("r1_key_box");
    tap("/Room1/Group/Mannequin");
    ASSERT_TRUE(find("/Room1/Group/Mannequin/Saw")->activeSelf());
    press("Next");
    // One second more than the sawing needs, so it would have finished by now had it kept running
    // in the other room.
    wait(3);
    press("Next");
    EXPECT_FALSE(cabinet("Mannequin").isOpenning());
    EXPECT_FALSE(find("/Room1/Group/Mannequin/Saw")->activeSelf());
    EXPECT_FALSE(record().GetStatus("t_mannequin"));

    tap("/Room1/Group/Mannequin");  // the saw is in it already: no item needed
    wait(2.2);
    EXPECT_TRUE(cabinet("Mannequin").isOpenning());
}

// The second touch is neither ignored nor a restart: each runs its own two seconds and opens the
// cabinet at its end. The 2.5 s wait covers both, hence two `open` sounds.
TEST_F(Props, TwoTouchesWhileTheSawRunsSawItTwiceAndOpenItTwice) {
    play();
    give("r1_key_box");
    select("r1_key_box");
    tap("/Room1/Group/Mannequin");
    tap("/Room1/Group/Mannequin");
    sounds();
    wait(2.5);
    EXPECT_TRUE(cabinet("Mannequin").isOpenning());
    EXPECT_EQ(count(sounds(), "open"), 2);
}

TEST_F(Props, TheSkullSoundsAtEveryLoadShowsItselfOpenOnceFedAndAlwaysSaysLocked) {
    play();
    // `allSounds` is used because the sound belongs to the load itself. The count of one also
    // shows that the other cabinets in the house load silently.
    EXPECT_EQ(count(allSounds(), "open"), 1);  // its cabinet, shown shut with sound
    EXPECT_FALSE(cabinet("Skull").isOpenning());
    sounds();

    tap("/Room1/Group/Skull");
    EXPECT_TRUE(infoShown());
    EXPECT_EQ(infoText(), "Locked");
    // Even refused, the touch is followed by the cabinet's sound, though the skull stays shut.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"touch", "open"}));

    give("r2_key_door");
    select("r2_key_door");
    tap("/Room1/Group/Skull");
    EXPECT_TRUE(cabinet("Skull").isOpenning());
    // The item was used up, so nothing is left selected.
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE(), nullptr);

    tap("/Room1/Group/Skull");  // complete: stays open, still "Locked"
    EXPECT_TRUE(cabinet("Skull").isOpenning());
    EXPECT_EQ(infoText(), "Locked");
    EXPECT_TRUE(has(sounds(), "touch"));

    play();
    // Loaded open this time, and still heard exactly once.
    EXPECT_EQ(count(allSounds(), "open"), 1);
    EXPECT_TRUE(cabinet("Skull").isOpenning());
}

// Unlike the skull, the owl refuses without its touch sound, and once fed it toggles at each touch
// with no item needed.
TEST_F(Props, TheOwlSaysLockedWithoutAnItemOpensForItsOwnAndThenOpensAndShuts) {
    play();
    sounds();
    tap("/Room1/Group/Owl");
    EXPECT_EQ(infoText(), "Locked");
    EXPECT_FALSE(has(sounds(), "touch"));

    give("r1_key_box");
    select("r1_key_box");
    tap("/Room1/Group/Owl");  // wrong item
    EXPECT_FALSE(cabinet("Owl").isOpenning());
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE()->strId, "r1_key_box");

    give("r3_handle_door");
    select("r3_handle_door");
    tap("/Room1/Group/Owl");
    EXPECT_TRUE(cabinet("Owl").isOpenning());
    tap("/Room1/Group/Owl");
    EXPECT_FALSE(cabinet("Owl").isOpenning());
    tap("/Room1/Group/Owl");
    EXPECT_TRUE(cabinet("Owl").isOpenning());
}

// The cabinet's stored state is overridden at load, while the clip's allowance lasts for one run
// and is not saved.
TEST_F(Props, TheWindowStartsShutAtEveryLoadAndItsScareClipPlaysOncePerLoad) {
    play();
    eng::GameObject* clip = find("/Room1/Group/Window/Film/Clip");
    EXPECT_FALSE(clip->activeSelf());
    EXPECT_EQ(engine->vibrations(), 0);
    sounds();

    tap("/Room1/Group/Window");
    EXPECT_TRUE(cabinet("Window").isOpenning());
    EXPECT_TRUE(clip->activeSelf());
    EXPECT_EQ(engine->vibrations(), 1);
    EXPECT_TRUE(has(sounds(), "fx_horror"));
    // The timeline lasts 1 s, so this goes just past its end.
    wait(1.1);
    EXPECT_FALSE(clip->activeSelf());  // the timeline hides it at its end

    tap("/Room1/Group/Window");  // shut
    tap("/Room1/Group/Window");  // open again: no clip this time
    EXPECT_TRUE(cabinet("Window").isOpenning());
    EXPECT_FALSE(clip->activeSelf());
    EXPECT_EQ(engine->vibrations(), 1);
    // The earlier `sounds()` already took the first playing, so a clip heard here could only come
    // from the second opening.
    EXPECT_FALSE(has(sounds(), "fx_horror"));

    play();  // stored open, shown shut; the clip is allowed again
    EXPECT_FALSE(cabinet("Window").isOpenning());
    tap("/Room1/Group/Window");
    EXPECT_TRUE(find("/Room1/Group/Window/Film/Clip")->activeSelf());
    // One and not two: the count of vibrations starts again with the new run.
    EXPECT_EQ(engine->vibrations(), 1);
}

// Calls the film directly, without the window. A delay of 0.5 s is checked at 0.4 s and 0.6 s; the
// one allowed playing is then spent, so neither a delayed nor a direct call may start another.
TEST_F(Props, FilmsDelayedPlayWaitsAndRespectsItsCount) {
    play();
    auto* film = get<Film>("/Room1/Group/Window/Film");
    film->IePlay(0.5f);
    wait(0.4);
    EXPECT_FALSE(film->objFilm->activeSelf());
    wait(0.2);
    EXPECT_TRUE(film->objFilm->activeSelf());
    EXPECT_EQ(film->iCount, 0);
    film->IePlay(0);
    film->Play();
    // Gives the undelayed `IePlay` time to run before the vibrations are counted; one means both
    // later calls were refused.
    wait(0.1);
    EXPECT_EQ(engine->vibrations(), 1);
}

// Drags the fan from its middle to each point and reads where it stands: inside the track it keeps
// the press offset, beyond an end it snaps to the nearer end.
TEST_F(Props, TheFanFollowsThePointerAlongItsTrackAndSnapsToTheNearerEndBeyondIt) {
    struct Case {
        float pointerX, pointerY, fanX;
    };
    // The press is 0.2 left of the middle, so the fan stands 0.2 right of the pointer: 1.0 gives
    // 1.2 and -1.5 gives -1.3. Pointer 2.1 would give 2.3, past the end at 2, so it snaps there.
    // The last two rows also move the pointer off the track's height, which must not lift or lower
    // the fan.
    const Case cases[] = {{1.0f, -2, 1.2f}, {-1.5f, -2, -1.3f}, {5, -2, 2},
                          {-6, -2, -2},     {2.1f, 3, 2},       {-2.5f, -3, -2}};
    play();
    eng::GameObject* fan = find("/Room1/Group/Fan");
    eng::Camera* camera = rooms().CURRENT_ROOM()->CAMERA();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointerX);
        // Back to the middle for each row, since the drag before left the fan elsewhere and the
        // expected values count from 0.
        fan->setPosition({0, -2});
        // Pressed 0.2 left of the fan's middle.
        const eng::Vec2 press = camera->WorldToScreenPoint({-0.2f, -2});
        // Press, move and release each get a tick of their own, so the drag has begun before the
        // pointer moves.
        engine->injectInput({eng::InputEvent::PointerDown, press});
        engine->tick();
        engine->injectInput(
            {eng::InputEvent::PointerMove, camera->WorldToScreenPoint({c.pointerX, c.pointerY})});
        engine->tick();
        EXPECT_NEAR(fan->position().x, c.fanX, 1e-3);
        EXPECT_FLOAT_EQ(fan->position().y, -2);
        EXPECT_NEAR(get<DragFan>("/Room1/Group/Fan")->vCurrentPos.x, c.fanX, 1e-3);
        // Lets go before the next row, which would otherwise press while the fan is still held.
        engine->injectInput(
            {eng::InputEvent::PointerUp, camera->WorldToScreenPoint({c.pointerX, c.pointerY})});
        engine->tick();
    }
}

// The gears turn by themselves from load, so the angles are measured as differences over one
// second and not against the layout.
TEST_F(Props, GearsTurnAtTheirOwnSpeedFromTheirEditorAngle) {
    play();
    auto* gears = get<MachineGear>("/Room1/Group/Gears");
    EXPECT_EQ(gears->iTotalGear, 2);
    EXPECT_TRUE(gears->LIST_GEAR[0].isRotation());
    const float big = find("/Room1/Group/Gears/Big")->localRotation();
    const float small = find("/Room1/Group/Gears/Small")->localRotation();
    wait(1);
    EXPECT_NEAR(find("/Room1/Group/Gears/Big")->localRotation() - big, 30, 1.0);
    // Both tolerances allow for the same overrun of `wait`, a thirtieth of a second: 1 degree at
    // speed 30 and 2 degrees at speed 60.
    EXPECT_NEAR(find("/Room1/Group/Gears/Small")->localRotation() - small, -60, 2.0);
    // Laid out at 10 degrees and already past it when first read, so the turning adds to the laid
    // out angle instead of starting from 0.
    EXPECT_GT(big, 10);
}

}  // namespace
