// The data tests' own main: the same program also plays the child processes of the fault tests
// (saving in a loop until killed, saving on a full or read-only disk), chosen by an environment
// variable, so no extra program has to be built.
#include <gtest/gtest.h>

#include <cstdlib>

#include "child_roles.h"

int main(int argc, char** argv) {
    if (const char* role = std::getenv(hhdata::kChildRoleVariable)) return hhdata::RunChildRole(role);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
