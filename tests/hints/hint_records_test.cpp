// A hint record names the pick-ups it is about by their prefab templates, which belong to no scene;
// a path into a scene, or a prefab that is not there, is refused when the content loads. The hint
// manager's checks catch a list holding a hint of another kind or about an item no catalogue has.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/loader.h"
#include "game/hints/HintData.h"
#include "game/inventory/CollectedItem.h"
#include "support/temp_content.h"

namespace {

struct RecordFixture : hhtest::EngineFixture {
    RecordFixture() {
        dir.write("content/sprites.json",
                  R"({"pic": {"shape": "rect", "size": [10, 10], "fill": "#ffffff"}})");
        prefab("cat",
               R"({"name": "cat", "components": [{"type": "CollectedItem", "strId": "r1_animal_cat"}]})");
    }
    void hint(const std::string& items) {
        dir.write(
            "content/records/h.json",
            R"({"type": "HintData", "strID": "h", "sprHint": "pic", "thisCollectionItem": )" + items + "}");
    }
    std::string refusal() {
        try {
            start();
        } catch (const eng::ContentError& e) {
            return e.what();
        }
        return "";
    }
};

TEST(HintRecords, NameTheirItemsByPrefabAndNothingInAScene) {
    {
        RecordFixture f;
        f.hint(R"(["prefab:cat"])");
        ASSERT_EQ(f.refusal(), "");
        const HintData* h = f.engine->records().get<HintData>("h");
        ASSERT_NE(h, nullptr);
        EXPECT_TRUE(h->isContaint("r1_animal_cat"));
        EXPECT_FALSE(h->isContaint("r1_animal_frog"));
    }
    struct Case {
        const char* items;
        const char* why;
    };
    for (const Case& c : {Case{R"(["/Room1/cat"])", "a record cannot refer to a scene object"},
                          Case{R"(["prefab:dog"])", "no prefab named 'dog'"}}) {
        RecordFixture f;
        f.hint(c.items);
        const std::string why = f.refusal();
        EXPECT_NE(why.find("content/records/h.json: /thisCollectionItem/0"), std::string::npos) << why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

}  // namespace
