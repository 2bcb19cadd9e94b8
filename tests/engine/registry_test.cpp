// The class registry: a derived class takes on its base's fields and operations whatever order the
// two register in, fields reach the right member also where Component is not the first base, and an
// enumeration declared with HH_NAMED_ENUM carries its names.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/components.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "support/temp_content.h"

namespace {

class Lamp : public eng::Component {
  public:
    HH_NAMED_ENUM(MODE, off, dim = 5, bright, )
    int iWatts = 0;
    MODE eMode = MODE::off;
    std::string strLabel = "lamp";
    int lit = 0;
    virtual void TurnOn() { lit += 1; }
    void Count(int n) { lit += n; }
};

// Something of its own ahead of Component in the class layout.
struct Tally {
    virtual ~Tally() = default;
    long iTally = 0;
};

class CeilingLamp : public Tally, public Lamp {
  public:
    float fSwing = 0;
    std::string strLabel2;
    void TurnOn() override { lit += 10; }
};

class WallLamp : public Lamp {
  public:
    int iHeight = 0;
};

HH_NAMED_ENUM_AT_NAMESPACE(SHADE, paper = 2, glass, )

}  // namespace

namespace {

// The derived class registers before its base here, as it may across files.
HH_COMPONENT(CeilingLamp) {
    c.base<Lamp>();
    c.field("fSwing", &CeilingLamp::fSwing);
    // Its own field of a base's name wins.
    c.field("strLabel", &CeilingLamp::strLabel2);
}

HH_COMPONENT(Lamp) {
    c.field("iWatts", &Lamp::iWatts);
    c.field("eMode", &Lamp::eMode);
    c.field("strLabel", &Lamp::strLabel);
    c.op("TurnOn", &Lamp::TurnOn);
    c.op("Count", &Lamp::Count);
    c.check([](const Lamp&, eng::Checks&) {});
}

HH_COMPONENT(WallLamp) {
    c.base<Lamp>();
    c.field("iHeight", &WallLamp::iHeight);
}

std::vector<std::string> fieldNames(const char* cls) {
    std::vector<std::string> out;
    for (const eng::FieldInfo& f : eng::Registry::get().byName(cls)->fields) out.push_back(f.name);
    return out;
}

TEST(Registry, DerivedClassesTakeOnTheirBaseOnce) {
    EXPECT_EQ(fieldNames("CeilingLamp"), (std::vector<std::string>{"iWatts", "eMode", "fSwing", "strLabel"}));
    EXPECT_EQ(fieldNames("WallLamp"), (std::vector<std::string>{"iWatts", "eMode", "strLabel", "iHeight"}));
    EXPECT_EQ(eng::Registry::get().byName("WallLamp")->checks.size(), 1u);
    for (const auto& [name, info] : eng::Registry::get().classes())
        EXPECT_EQ(info.base, std::type_index(typeid(void))) << name << " still waits for its base";
}

TEST(Registry, ContentFillsBaseAndOwnFieldsAndCallsBaseOperations) {
    hhtest::EngineFixture f;
    f.scene("S", R"({"objects": [{"name": "L", "components": [
        {"type": "CeilingLamp", "iWatts": 60, "eMode": "bright", "fSwing": 0.5, "strLabel": "hall"},
        {"type": "Button", "onClick": [{"target": ".", "component": "CeilingLamp", "op": "TurnOn"},
                                       {"target": ".", "component": "CeilingLamp", "op": "Count", "arg": 3}]}]},
        {"name": "W", "components": [{"type": "WallLamp", "iWatts": 40, "iHeight": 2}]}]})");
    eng::Engine& e = f.start();
    e.LoadScene("S");
    auto* lamp = e.Find("/L")->GetComponent<CeilingLamp>();
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->iWatts, 60);
    EXPECT_EQ(lamp->eMode, Lamp::MODE::bright);
    EXPECT_FLOAT_EQ(lamp->fSwing, 0.5f);
    EXPECT_EQ(lamp->strLabel2, "hall");
    EXPECT_EQ(lamp->strLabel, "lamp");
    EXPECT_EQ(lamp->iTally, 0);  // nothing written beside the members
    e.Find("/L")->GetComponent<eng::Button>()->Click();
    EXPECT_EQ(lamp->lit, 13);  // the override of the base's operation, then the base's own

    auto* wall = e.Find("/W")->GetComponent<WallLamp>();
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->iWatts, 40);
    EXPECT_EQ(wall->iHeight, 2);

    // A clone copies the base's fields too.
    eng::GameObject* copy = eng::Instantiate(*e.Find("/L"), nullptr);
    auto* copied = copy->GetComponent<CeilingLamp>();
    EXPECT_EQ(copied->iWatts, 60);
    EXPECT_EQ(copied->strLabel2, "hall");
}

TEST(Registry, NamedEnumerationsCarryTheirNames) {
    using Names = std::vector<std::pair<std::string, int>>;
    auto names = [](const auto& values) {
        Names out;
        for (const auto& [n, v] : values) out.emplace_back(n, static_cast<int>(v));
        return out;
    };
    EXPECT_EQ(names(eng::EnumTraits<Lamp::MODE>::values()), (Names{{"off", 0}, {"dim", 5}, {"bright", 6}}));
    EXPECT_STREQ(eng::EnumTraits<Lamp::MODE>::name(), "MODE");
    EXPECT_EQ(names(eng::EnumTraits<SHADE>::values()), (Names{{"paper", 2}, {"glass", 3}}));
    EXPECT_EQ(static_cast<int>(SHADE::glass), 3);

    EXPECT_EQ(eng::parseEnumerators("E", " a = -1 ,b,\n c = 0x10, d "),
              (Names{{"a", -1}, {"b", 0}, {"c", 16}, {"d", 17}}));
    EXPECT_THROW(eng::parseEnumerators("E", "a = 1, b = a + 1"), std::logic_error);
}

}  // namespace
