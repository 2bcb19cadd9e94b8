/*
 * Registers the tutorial popup with the base's fields and adds none.
 */
#include "game/popups/info/Tutorial.h"

#include "engine/registry.h"

HH_COMPONENT(Tutorial) {
    c.base<Popup>();
}
