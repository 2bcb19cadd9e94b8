#pragma once
// The walkthrough as the scenario tests use it: the shipped content/walkthrough.txt played on a
// test's own engine up to one of its checkpoints (checking every checkpoint on the way), or a few
// lines of the same format. Every wait in it is for an event, never for a number of seconds.
#include <gtest/gtest.h>

#include <string>

#include "tools/walkthrough/walkthrough.h"

namespace hhtest {

inline const char* const kWalkthrough = HH_SOURCE_DIR "/content/walkthrough.txt";

class Walk {
  public:
    // The shipped walkthrough, from its start.
    Walk() { loaded_ = hhwalk::Walkthrough::load(kWalkthrough, walk_, error_); }
    // Lines of the walkthrough format.
    explicit Walk(const std::string& lines) {
        loaded_ = hhwalk::Walkthrough::parse(lines, "lines", walk_, error_);
    }

    // Plays on until the checkpoint `name` has been checked (the end when empty); the engine's first
    // scene must be loading already.
    ::testing::AssertionResult to(eng::Engine& e, const std::string& name = "") {
        if (!loaded_) return ::testing::AssertionFailure() << error_;
        std::string failure;
        if (!walk_.play(e, failure, name)) return ::testing::AssertionFailure() << failure;
        return ::testing::AssertionSuccess();
    }

  private:
    hhwalk::Walkthrough walk_;
    bool loaded_ = false;
    std::string error_;
};

// From the menu of a new run into the house of a new game, its first-visit help closed.
inline ::testing::AssertionResult IntoTheHouse(eng::Engine& e) {
    return Walk().to(e, "house");
}

// From the menu of a run with a saved game, continued, into the house.
inline ::testing::AssertionResult ContinueIntoTheHouse(eng::Engine& e) {
    return Walk(
               "until @/MenuCanvas/SafeArea/UI/buContinue\n"
               "tap @/MenuCanvas/SafeArea/UI/buContinue\n"
               "until scene name=Gameplay\n"
               "until popup_hidden popup=loading\n")
        .to(e);
}

}  // namespace hhtest
