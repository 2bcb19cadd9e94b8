/*
 * Translates popup and scene identifiers to names and back by a linear search of the enum's own
 * name table, so the two directions cannot drift apart.
 */
#include "game/core/ScreenIds.h"

std::string PopupName(POP_UP _popup) {
    for (const auto& [name, value] : eng::EnumTraits<POP_UP>::values())
        if (value == _popup) return name;
    // A gap in the numbering such as 5 comes out as "5", which PopupByName does not accept back.
    return std::to_string(static_cast<int>(_popup));
}

bool PopupByName(const std::string& _name, POP_UP& _out) {
    for (const auto& [name, value] : eng::EnumTraits<POP_UP>::values()) {
        if (name == _name) {
            _out = value;
            return true;
        }
    }
    // Without a match _out keeps the caller's value.
    return false;
}

std::string SceneName(SCENE _eScene) {
    for (const auto& [name, value] : eng::EnumTraits<SCENE>::values())
        if (value == _eScene) return name;
    return {};
}

bool SceneByName(const std::string& _name, SCENE& _out) {
    for (const auto& [name, value] : eng::EnumTraits<SCENE>::values()) {
        if (name == _name) {
            _out = value;
            return true;
        }
    }
    return false;
}
