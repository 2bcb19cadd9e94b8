#pragma once
// The child processes of the fault tests, run by this test program itself (see main.cpp).
#include <string>
#include <vector>

namespace hhdata {

inline constexpr const char* kChildRoleVariable = "HH_DATA_TEST_CHILD";
inline constexpr const char* kChildDirVariable = "HH_DATA_TEST_DIR";
// Exit status of a child that cannot set up what it needs (no mount namespace): the test skips.
inline constexpr int kChildCannotRun = 77;

// "save-loop": saves a growing record in a loop and prints each score after its save returned.
// "full-disk", "read-only": a save on a full disk or into a read-only folder, checked in the child.
int RunChildRole(const std::string& role);

// The item list the save loop stores with a score, so a torn or mixed record shows.
std::vector<std::string> LoopItems(int score);

}  // namespace hhdata
