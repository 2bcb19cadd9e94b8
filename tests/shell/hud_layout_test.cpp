// The heads-up display on the shipped content at every screen shape the game targets: each button
// and the item bar lie wholly on screen and apart from one another, and nothing of a room that can
// be touched stands under the bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/components.h"
#include "game/core/TheEventManager.h"
#include "game/gameplay/MainCode_Gameplay.h"
#include "game/inventory/PlayerCollectedItemUI.h"
#include "game/inventory/TheCollectedItemManager.h"
#include "game/rooms/Room.h"
#include "game/rooms/TheRoomManager.h"
#include "shell_support.h"

namespace {

using hhshell::Game;

struct Shape {
    const char* name;
    float w, h;
};

class HudLayout : public ::testing::TestWithParam<Shape> {};

// Starts the game on a screen of this shape and walks it into the house, settled.
bool enterGameplay(Game& g, const Shape& s) {
    g.engine->setScreenSize({s.w, s.h});
    g.start();
    g.frames(2);
    TheUIManager::GetInstance()->SCENE_MANAGER.OpenScene(MySceneManager::SCENE::Gameplay);
    if (!g.reachScene("Gameplay")) return false;
    g.seconds(2);
    return true;
}

bool inside(const eng::Rect& r, const eng::Rect& screen) {
    return r.x >= screen.x - 0.5f && r.y >= screen.y - 0.5f && r.x + r.w <= screen.x + screen.w + 0.5f &&
           r.y + r.h <= screen.y + screen.h + 0.5f;
}

bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string show(const eng::Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.w)) + "x" + std::to_string(static_cast<int>(r.h)) + ")";
}

TEST_P(HudLayout, EveryButtonAndTheBarOnScreenAndClearOfTheRooms) {
    const Shape& s = GetParam();
    Game g;
    ASSERT_TRUE(enterGameplay(g, s));
    const eng::Rect screen{0, 0, s.w, s.h};
    const std::string hud = "/HUD/Panel/";
    std::vector<std::pair<std::string, eng::Rect>> parts;
    for (const char* name : {"buGoToPreRoom", "buGoToNextRoom", "buBack", "buSetting", "buHint",
                             "buSkipPuzzle", "InventoryFrame", "TextInfo"}) {
        eng::GameObject* o = g.find(hud + name);
        ASSERT_NE(o, nullptr) << name;
        auto* rt = o->GetComponent<eng::RectTransform>();
        ASSERT_NE(rt, nullptr) << name;
        const eng::Rect r = rt->screenRect();
        EXPECT_TRUE(inside(r, screen)) << s.name << ": " << name << " " << show(r) << " leaves the screen";
        parts.push_back({name, r});
    }
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(overlap(parts[i].second, parts[j].second))
                << s.name << ": " << parts[i].first << " " << show(parts[i].second) << " covers "
                << parts[j].first << " " << show(parts[j].second);

    // In every room, what can be touched stands clear of the bar and the room buttons.
    TheRoomManager* rooms = TheRoomManager::GetInstance();
    ASSERT_NE(rooms, nullptr);
    for (auto& ref : rooms->LIST_ROOM) {
        Room* room = ref.get();
        ASSERT_NE(room, nullptr);
        room->Active(true);  // shown, so its camera has fitted itself to the screen
        g.frames(2);
        eng::Camera* cam = room->CAMERA();
        ASSERT_NE(cam, nullptr);
        std::vector<eng::Collider2D*> cols;
        std::function<void(eng::GameObject*)> walk = [&](eng::GameObject* o) {
            for (auto& c : o->components())
                if (auto* col = dynamic_cast<eng::Collider2D*>(c.get())) cols.push_back(col);
            for (auto* ch : o->children()) walk(ch);
        };
        walk(room->objRoom.get());
        for (eng::Collider2D* col : cols) {
            if (col->gameObject()->name == "Wall") continue;  // the whole wall takes stray touches
            const eng::Rect w = col->worldBounds();
            const eng::Vec2 a = cam->WorldToScreenPoint({w.x, w.y}),
                            b = cam->WorldToScreenPoint({w.x + w.w, w.y + w.h});
            const eng::Rect r{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                              std::abs(b.y - a.y)};
            for (size_t i : {0u, 1u, 6u})
                EXPECT_FALSE(overlap(r, parts[i].second))
                    << s.name << ": " << col->gameObject()->path() << " " << show(r) << " lies under "
                    << parts[i].first << " " << show(parts[i].second);
        }
        // The room's pictures in front of its wall and floor (scenery, furniture, what can be
        // touched) are wholly on screen and clear of the bar; glows, dust and the vignette may spill.
        std::function<void(eng::GameObject*)> pictures = [&](eng::GameObject* o) {
            if (!o->activeInHierarchy()) return;
            auto* sr = o->GetComponent<eng::SpriteRenderer>();
            // The room's name plate hangs from the top edge.
            if (sr && sr->sprite && sr->sortingOrder >= -10 && sr->sortingOrder < 30 &&
                sr->sprite->name.rfind("fx_", 0) != 0 && o->name != "Label") {
                const eng::Vec2 size = sr->size.x > 0 || sr->size.y > 0 ? sr->size : sr->sprite->worldSize();
                const eng::Vec2 sc = o->lossyScale(), at = o->position();
                const eng::Vec2 half{std::abs(size.x * sc.x) / 2, std::abs(size.y * sc.y) / 2};
                const eng::Vec2 a = cam->WorldToScreenPoint(at - half),
                                b = cam->WorldToScreenPoint(at + half);
                const eng::Rect r{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                                  std::abs(b.y - a.y)};
                EXPECT_TRUE(inside(r, screen))
                    << s.name << ": " << o->path() << " " << show(r) << " leaves the screen";
                EXPECT_FALSE(overlap(r, parts[6].second)) << s.name << ": " << o->path() << " " << show(r)
                                                          << " lies under the bar " << show(parts[6].second);
            }
            for (auto* ch : o->children()) pictures(ch);
        };
        pictures(room->objRoom.get());
        // The ceiling beam meets the top edge, however tall the widened camera shows the room.
        if (eng::GameObject* label = room->objRoom->Find("Label")) {
            auto* sr = label->GetComponent<eng::SpriteRenderer>();
            if (sr && sr->sprite && sr->sprite->worldSize().y >= 0.5f) {  // puzzles' plates are blank
                const float top = label->position().y + sr->sprite->worldSize().y * label->lossyScale().y / 2;
                EXPECT_LE(cam->WorldToScreenPoint({label->position().x, top}).y, 0.5f)
                    << s.name << ": " << label->path() << " stops below the top edge";
            }
        }
        // Labels a puzzle draws on its own canvas stay by the thing they name, the camera widened
        // or not: the dots' skip price beside its gem, the piano's note line over the piano.
        struct Label {
            const char* text;
            const char* by;
            float within;  // world units
        };
        for (const Label& l :
             {Label{"/RoomDots/Group/SkipButton/Price/Text", "/RoomDots/Group/SkipButton/Gem", 0.6f},
              Label{"/RoomMusic/Group/Puzzle/NoteLine/Text", "/RoomMusic/Group/Puzzle/Body", 1.8f}}) {
            if (std::string(l.text).rfind(room->objRoom->path() + "/", 0) != 0) continue;
            eng::GameObject* text = g.find(l.text);
            eng::GameObject* by = g.find(l.by);
            ASSERT_TRUE(text && by) << l.text;
            const eng::Rect r = text->GetComponent<eng::RectTransform>()->screenRect();
            EXPECT_TRUE(inside(r, screen))
                << s.name << ": " << l.text << " " << show(r) << " leaves the screen";
            const eng::Vec2 at = cam->ScreenToWorldPoint({r.x + r.w / 2, r.y + r.h / 2});
            EXPECT_LE((at - by->position()).length(), l.within)
                << s.name << ": " << l.text << " stands at " << at.x << "," << at.y << ", away from " << l.by;
        }
    }
}

// However many items the bar holds, once it has scrolled to its newest slot it shows whole slots
// only: none is cut by the edge of its clip.
TEST_P(HudLayout, TheScrolledBarShowsWholeSlotsOnly) {
    const Shape& s = GetParam();
    Game g;
    ASSERT_TRUE(enterGameplay(g, s));
    MainCode_Gameplay::CollectItemUI& bar = MainCode_Gameplay::GetInstance()->thisCollectItemUI;
    auto* view = bar.thisScrollRect->GetComponent<eng::RectTransform>();
    ASSERT_NE(view, nullptr);
    int held = 0;
    for (const char* id : {"r1_animal_cat", "r1_key_cabinet", "r1_animal_frog", "r2_key_back",
                           "r2_candle_short", "r2_animal_fox", "r3_key_closet", "r3_candle_long", "r4_saw"}) {
        CollectedItem* item = TheCollectedItemManager::GetInstance()->GetCollectItemData(id);
        ASSERT_NE(item, nullptr) << id;
        TheEventManager::PostEvent_OnCollectItem(item);
        ++held;
        g.frames(2);
        bar.FinishScrolling();
        g.frames(1);
        const eng::Rect clip = view->screenRect();
        for (const eng::Ref<PlayerCollectedItemUI>& ref : bar.LIST_ITEM_UI) {
            PlayerCollectedItemUI* slot = ref.get();
            if (!slot || !slot->gameObject()->activeInHierarchy()) continue;
            const eng::Rect r = slot->GetComponent<eng::RectTransform>()->screenRect();
            // Touching the clip's edge without entering it is not shown.
            const eng::Rect seen{std::max(r.x, clip.x), std::max(r.y, clip.y),
                                 std::min(r.x + r.w, clip.x + clip.w) - std::max(r.x, clip.x),
                                 std::min(r.y + r.h, clip.y + clip.h) - std::max(r.y, clip.y)};
            if (seen.w <= 0.5f || seen.h <= 0.5f) continue;
            EXPECT_TRUE(inside(r, clip)) << s.name << ", " << held << " held: slot " << slot->iIndex << " "
                                         << show(r) << " is cut by the bar's clip " << show(clip);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, HudLayout,
                         ::testing::Values(Shape{"s4x3", 1024, 768}, Shape{"s3x2", 480, 320},
                                           Shape{"s16x9", 1280, 720}, Shape{"s19_5x9", 2340, 1080},
                                           Shape{"s21x9", 2520, 1080}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
