// The analytics front and its file service: one JSON line per event, and a background dependency
// check whose failure only writes a log line.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/analytics/analytics.h"
#include "engine/engine.h"
#include "game/services/TheAnalyticsManager.h"
#include "support/temp_content.h"

namespace {

using USER_PROPERTIES = TheAnalyticsManager::USER_PROPERTIES;

// The analytics front's error lines.
std::vector<std::string> errors(const eng::Engine& e) {
    std::vector<std::string> out;
    for (const std::string& l : e.logLines())
        if (l.rfind("error: analytics", 0) == 0) out.push_back(l);
    return out;
}

// Runs the manager's first frame, waits for its background check, then lets it take the result.
void waitForCheck(eng::Engine& engine, TheAnalyticsManager& m) {
    engine.tick();
    ASSERT_NE(m.service(), nullptr);
    for (int i = 0; i < 2000 && m.service()->checking(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(m.service()->checking()) << "the dependency check never finished";
    engine.tick();
}

struct Fixture {
    hhtest::TempDir dir;
    std::unique_ptr<eng::Engine> engine;
    TheAnalyticsManager* manager = nullptr;

    explicit Fixture(const std::string& dataDir) {
        eng::EngineConfig cfg;
        cfg.contentDir = dir.path();
        cfg.dataDir = dataDir;
        engine = std::make_unique<eng::Engine>(cfg);
        manager = engine->CreateObject("Analytics")->AddComponent<TheAnalyticsManager>();
        waitForCheck(*engine, *manager);
    }
    ~Fixture() { engine->shutdown(); }
};

TEST(Analytics, APostedEventIsOneJsonLineWithItsParameter) {
    hhtest::TempDir data;
    Fixture f(data.path() + "/data");
    EXPECT_TRUE(errors(*f.engine).empty());  // "available": nothing logged
    EXPECT_TRUE(f.manager->gameObject()->survivesLoads());

    f.manager->PostEvent(USER_PROPERTIES::complete);
    EXPECT_EQ(data.read("data/analytics.jsonl"),
              "{\"event\":\"complete\",\"parameters\":{\"complete\":\"complete\"}}\n");
    const auto traced = f.engine->trace.events("analytics");
    ASSERT_EQ(traced.size(), 1u);
    // The line's own kind stays the one "event" key; the analytics event is its name.
    EXPECT_NE(traced[0].find("\"event\":\"analytics\",\"name\":\"complete\",\"parameter\":\"complete\","
                             "\"value\":\"complete\"}"),
              std::string::npos)
        << traced[0];
    EXPECT_EQ(traced[0].find("\"event\":", traced[0].find("\"event\":") + 1), std::string::npos) << traced[0];

    f.manager->PostEvent(USER_PROPERTIES::skip_puzzle_with_gem);
    f.manager->PostEvent(USER_PROPERTIES::video_reward);
    f.manager->PostEvent(static_cast<USER_PROPERTIES>(7));  // not an event of the game: nothing
    EXPECT_EQ(data.read("data/analytics.jsonl"),
              "{\"event\":\"complete\",\"parameters\":{\"complete\":\"complete\"}}\n"
              "{\"event\":\"skip_puzzle_with_gem\",\"parameters\":{\"skip_puzzle_with_gem\":\"skip_puzzle_"
              "with_gem\"}}\n"
              "{\"event\":\"video_reward\",\"parameters\":{\"video_reward\":\"video_reward\"}}\n");
    EXPECT_EQ(f.engine->trace.count("analytics"), 3u);
}

TEST(Analytics, AFailedCheckIsLoggedByNameAndEventsAreStillPosted) {
    struct Case {
        std::string dataDir;  // relative to a temporary folder; "-" for none
        std::string status;
    };
    hhtest::TempDir tmp;
    tmp.write("plainfile", "not a folder");
    for (const Case& c : {Case{"-", "unavailable_no_data_folder"},
                          Case{"plainfile/data", "unavailable_cannot_create_data_folder"}}) {
        Fixture f(c.dataDir == "-" ? std::string() : tmp.path() + "/" + c.dataDir);
        const auto logged = errors(*f.engine);
        ASSERT_EQ(logged.size(), 1u) << c.status;
        EXPECT_NE(logged[0].find(c.status), std::string::npos) << logged[0];
        f.manager->PostEvent(USER_PROPERTIES::complete);  // swallowed failure, but traced
        EXPECT_EQ(f.engine->trace.count("analytics"), 1u);
    }
}

TEST(Analytics, TheCheckRunsOffTheMainLoop) {
    hhtest::TempDir data;
    eng::analytics::Service service(data.path() + "/data");
    EXPECT_FALSE(service.TakeCheckResult());
    service.CheckDependenciesAsync();
    std::optional<std::string> status;
    for (int i = 0; i < 1000 && !status; ++i) {
        status = service.TakeCheckResult();
        if (!status) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, eng::analytics::kAvailable);
    EXPECT_FALSE(service.TakeCheckResult());  // handed over once
    // The check makes the file but writes nothing into it.
    EXPECT_EQ(data.read("data/analytics.jsonl"), "");
}

}  // namespace
