// Entering a room gets ready, ahead of the first look, the pictures of what can be opened from it:
// the rooms its buttons lead to, its puzzle close-ups and the close-up views of its objects, each
// at the size its own camera shows it. Rooms further away are left out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/rooms/Room.h"
#include "puzzles/puzzle_support.h"

namespace {

using hhpuzzle::ROOM;

struct Ahead {
    const char* what;
    ROOM entered;
    const char* shown;   // the part of the house the view shows
    const char* camera;  // the view's camera
    bool ready;          // got ready when `entered` is entered
};

TEST(PicturesAhead, ARoomGetsItsCloseUpsReadyAtTheirOwnSize) {
    const Ahead cases[] = {
        {"the clock face above the bedroom", ROOM::room_3, "/RoomClock", "/RoomClock/Group/Camera", true},
        {"the sliding picture above the bedroom", ROOM::room_3, "/RoomPicPeach", "/RoomPicPeach/Group/Camera",
         true},
        {"the one-stroke figure above the nursery", ROOM::room_7, "/RoomDots", "/RoomDots/Group/Camera",
         true},
        {"the nightstand's close-up view", ROOM::room_3, "/Room3", "/Room3/Group/NightstandView", true},
        {"the nursery picture's close-up view", ROOM::room_7, "/Room7", "/Room7/Group/DotsView", true},
        {"the next room", ROOM::room_3, "/Room1", "/Room1/Group/Camera", true},
        {"a close-up of a room two doors away", ROOM::room_1, "/RoomClock", "/RoomClock/Group/Camera", false},
    };
    hhpuzzle::House g;
    g.enter();
    for (const Ahead& c : cases) {
        SCOPED_TRACE(c.what);
        const Room* room = TheRoomManager::GetInstance()->GetRoom(c.entered);
        ASSERT_NE(room, nullptr);
        std::vector<const eng::GameObject*> around;
        std::vector<const eng::Camera*> cameras;
        room->PicturesAhead(around, cameras);
        const std::vector<eng::SpriteUse> ready = g.engine->spriteUses(around, cameras);

        const eng::GameObject* shown = g.find(c.shown);
        const eng::Camera* camera = g.get<eng::Camera>(c.camera);
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(camera, nullptr);
        const std::vector<eng::SpriteUse> wanted = g.engine->spriteUses({shown}, {camera});
        ASSERT_FALSE(wanted.empty());
        size_t found = 0;
        for (const eng::SpriteUse& w : wanted) {
            bool in = false;
            for (const eng::SpriteUse& r : ready)
                in |= r.sprite == w.sprite && std::lround(r.size.x) == std::lround(w.size.x) &&
                      std::lround(r.size.y) == std::lround(w.size.y);
            if (c.ready) {
                EXPECT_TRUE(in) << w.sprite->name << " at " << w.size.x << "x" << w.size.y;
            }
            found += in;
        }
        // Far away, the close-up's own pictures at its size are not asked for (some may be shared).
        if (!c.ready) {
            EXPECT_LT(found, wanted.size());
        }
    }
}

}  // namespace
