// Every game class that names a base takes on the base's registered fields: the touchable objects
// Item's, the popups Popup's. A base that never registers would leave its subclasses short.
#include <gtest/gtest.h>

#include <typeindex>

#include "engine/registry.h"

namespace {

bool HasField(const char* cls, const char* field) {
    const eng::ClassInfo* info = eng::Registry::get().byName(cls);
    return info && info->findField(field);
}

TEST(Registration, SubclassesCarryTheirBaseFields) {
    for (const auto& [name, info] : eng::Registry::get().classes())
        EXPECT_EQ(info.base, std::type_index(typeid(void))) << name << " still waits for its base";
    for (const char* cls : {"Item", "CabinetWithKey", "CabinetWithNothing", "Door"}) {
        SCOPED_TRACE(cls);
        EXPECT_TRUE(HasField(cls, "auTouching"));
        EXPECT_TRUE(HasField(cls, "objZoomCamera"));
        EXPECT_TRUE(eng::Registry::get().byName(cls)->ops.count("TouchMe"));
    }
    for (const char* cls : {"Popup", "Setting", "Loading", "Tutorial", "NoInternet", "RateUs", "AboutUs"}) {
        SCOPED_TRACE(cls);
        EXPECT_TRUE(HasField(cls, "ePopup"));
        EXPECT_TRUE(HasField(cls, "buBack"));
    }
}

}  // namespace
