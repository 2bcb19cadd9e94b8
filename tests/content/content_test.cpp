// The content the game ships: every scene and prefab builds with the game's classes.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/loader.h"

namespace {

TEST(ShippedContent, EverySceneAndPrefabBuilds) {
    eng::EngineConfig cfg;
    cfg.contentDir = HH_SOURCE_DIR "/content";
    eng::Engine e(cfg);
    const auto problems = eng::checkContent(e);
    for (auto& p : problems) ADD_FAILURE() << p;
}

}  // namespace
