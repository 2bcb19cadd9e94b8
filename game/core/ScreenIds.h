#pragma once
// The identifiers of the popups and the scenes. They live at the bottom so that every subsystem can
// name a popup or a scene (the data manager opens the menu after a reset) without reaching up to the
// popup manager; TheUIManager::POP_UP and MySceneManager::SCENE are these.
#include <string>

#include "engine/registry.h"

// Values not listed are not used; content and saves name them by number too, so the gaps stay.
HH_NAMED_ENUM_AT_NAMESPACE(POP_UP, setting = 0, loading = 1, rate_us = 2, tutorial = 3, about_us = 4,
                           hint = 6, no_internet = 7, more_gems = 8, skip_puzzle = 9, watch_ads = 12,
                           get_free_gold = 13)

// The identifier's name ("setting"), or its number for a value outside the table.
std::string PopupName(POP_UP _popup);
// The identifier named `_name`; false when no popup has that name.
bool PopupByName(const std::string& _name, POP_UP& _out);

// Each scene is loaded by the name of its value.
HH_NAMED_ENUM_AT_NAMESPACE(SCENE, Trailer = 0, Menu = 1, Gameplay = 2, End = 3)

// The name a scene is loaded by ("Gameplay").
std::string SceneName(SCENE _eScene);
bool SceneByName(const std::string& _name, SCENE& _out);
