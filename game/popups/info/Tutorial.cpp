#include "game/popups/info/Tutorial.h"

#include "engine/registry.h"

HH_COMPONENT(Tutorial) {
    c.field("ePopup", &Tutorial::ePopup);
    c.field("buBack", &Tutorial::buBack);
}
