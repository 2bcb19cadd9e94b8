#pragma once
// The puzzles' scenario tests play the shipped house on the headless backend: the menu's managers,
// then the gameplay scene, with taps at the centre of named objects as a player gives them.
#include <gtest/gtest.h>

#include <string>

#include "game/data/TheDataManager.h"
#include "game/rooms/Room.h"
#include "game/rooms/TheRoomManager.h"
#include "shell/shell_support.h"

namespace hhpuzzle {

using ROOM = TheRoomManager::ROOM;

struct House : hhshell::Game {
    // The managers of the menu, then the house, with whatever a first visit shows closed.
    void enter() {
        start("Menu");
        seconds(0.5);
        // A first visit shows how to play a second after the house is entered.
        const bool first = record() && record()->IS_FIRSTTME();
        engine->LoadScene("Gameplay");
        seconds(0.5);
        if (first) until([&] { return showing(POP_UP::tutorial); }, 120);
        while (TheUIManager::GetInstance() && TheUIManager::GetInstance()->IsShowing()) {
            back();
            frames(2);
        }
        if (TheDataManager* data = TheDataManager::GetInstance()) data->bShowDebugLog = true;
    }
    // The same house again, from the save file, as a new start of the program.
    void restart() {
        ASSERT_TRUE(TheDataManager::GetInstance()->SaveDataPlayer());
        engine->shutdown();
        eng::EngineConfig cfg = engine->config();
        engine.reset();
        engine = std::make_unique<eng::Engine>(cfg, &backend);
        enter();
    }
    void go(ROOM room) {
        Room* r = TheRoomManager::GetInstance()->GetRoom(room);
        ASSERT_NE(r, nullptr) << TheRoomManager::NameOf(room) << " is not built";
        r->Active(true);
        frames(2);
    }
    Room* current() const { return TheRoomManager::GetInstance()->CURRENT_ROOM(); }
    bool logged(const std::string& line) const {
        for (const std::string& l : engine->logLines())
            if (l.find(line) != std::string::npos) return true;
        return false;
    }
    size_t clip(const std::string& name) const { return count("sound", "\"clip\":\"" + name + "\""); }
};

}  // namespace hhpuzzle
