#pragma once
// A walkthrough is an input script whose checkpoints carry expectations about the game: the scene,
// the room, the held and used items, containers, puzzle flags, the popup shown and the save file
// read back. Playing one drives a running engine frame by frame, as the program does with --input,
// and checks every checkpoint when the script reaches it; the first expectation that does not hold
// stops it with the file, the line, the checkpoint, what was expected and what the game shows.
//
//   expect scene NAME                the active scene
//   expect room ROOM                 the current room ("room_3")
//   expect held ID ... | none        the held item ids, in the order of taking
//   expect used ID ... | none        the used item ids, in the order of use
//   expect open ID ... / closed ID   containers' states by status id
//   expect solved FLAG ... / unsolved FLAG ...   boolean fields of the player record
//   expect record FIELD TEXT         any field of the record, as the save document writes it
//   expect popup NAME | none         the popup shown (loading aside)
//   expect saved                     the save file, read back, holds the record as it is now
#include <string>

#include "engine/script.h"

namespace eng {
class Engine;
}

namespace hhwalk {

class Walkthrough {
  public:
    // false with "FILE:LINE: problem" in error.
    static bool load(const std::string& file, Walkthrough& out, std::string& error);
    static bool parse(const std::string& text, const std::string& fileName, Walkthrough& out,
                      std::string& error);

    // Plays the rest of the walkthrough on `e` (whose scene is already loading), stopping right after
    // the checkpoint `stopAfter` when one is named. false with the first failure in `failure`.
    bool play(eng::Engine& e, std::string& failure, const std::string& stopAfter = "");

    // Checks one checkpoint's expectations against the running game.
    static bool check(eng::Engine& e, const eng::InputScript::Command& checkpoint,
                      const std::string& fileName, std::string& failure);

    bool finished() const { return script_.finished(); }
    int checkpointsPassed() const { return passed_; }

  private:
    std::string file_;
    eng::InputScript script_;
    int passed_ = 0;
};

}  // namespace hhwalk
