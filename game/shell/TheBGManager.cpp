/*
 * Start chooses one of two sprites from the screen size; later size changes are not followed, and
 * without an image nothing happens.
 */
#include "game/shell/TheBGManager.h"

#include "engine/registry.h"
#include "engine/services.h"

HH_COMPONENT(TheBGManager) {
    c.field("imaBG", &TheBGManager::imaBG);
    c.field("thisPhoneBG", &TheBGManager::thisPhoneBG);
    c.field("thisTabletBG", &TheBGManager::thisTabletBG);
}

void TheBGManager::Start() {
    eng::Image* image = imaBG.get();
    if (!image) return;
    image->sprite = UsesPhoneBG(eng::Screen::width(), eng::Screen::height()) ? thisPhoneBG : thisTabletBG;
}
