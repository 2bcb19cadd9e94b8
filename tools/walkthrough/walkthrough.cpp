/*
 * Runs a parsed input script against a live engine and compares the game's state with what each
 * checkpoint expects. `load` reads the text and hands it to `parse`, which fills the script;
 * `play` then alternates feeding input and ticking the engine, and the script calls back into
 * `check` at a checkpoint. `check` reads the game through its singletons, which may be absent, and
 * the player record partly through its save text. The first failure becomes one message that
 * travels back through the callback to `play`'s caller.
 */
#include "tools/walkthrough/walkthrough.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/engine.h"
#include "game/core/ScreenIds.h"
#include "game/data/TheDataManager.h"
#include "game/popups/TheUIManager.h"
#include "game/rooms/Room.h"
#include "game/rooms/TheRoomManager.h"

namespace hhwalk {

namespace {

using Command = eng::InputScript::Command;
using PlayerData = TheDataManager::ThePlayerData;

// The list `check` searches for the popup on show. Order matters if several are up, since the
// first match is the one reported; a popup left out of it reads as "none".
const POP_UP kPopups[] = {POP_UP::setting,   POP_UP::rate_us,      POP_UP::tutorial,  POP_UP::about_us,
                          POP_UP::hint,      POP_UP::no_internet,  POP_UP::more_gems, POP_UP::skip_puzzle,
                          POP_UP::watch_ads, POP_UP::get_free_gold};

// An empty list prints as "none", the same word a script uses to expect one.
std::string listText(const std::vector<std::string>& ids) {
    if (ids.empty()) return "none";
    std::string s;
    for (const auto& id : ids) s += (s.empty() ? "" : " ") + id;
    return s;
}

// `ok` tells whether the file opened, so an empty file still counts as read. Binary mode keeps
// line endings as they are.
std::string readFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The text of a top-level field of the save document; nullopt when the record has no such field.
std::optional<std::string> fieldText(const std::string& xml, const std::string& field) {
    // A self-closed tag is a field that exists with empty text, which callers must be able to tell
    // from a missing field.
    for (const std::string& empty : {"<" + field + " />", "<" + field + "/>"})
        if (xml.find(empty) != std::string::npos) return std::string();
    // The closing bracket is part of the search, so looking for "gem" does not stop at a "gems"
    // tag.
    const std::string open = "<" + field + ">";
    const size_t at = xml.find(open);
    if (at == std::string::npos) return std::nullopt;
    const size_t from = at + open.size();
    const size_t end = xml.find("</" + field + ">", from);
    if (end == std::string::npos) return std::nullopt;
    // The text comes back as written, with XML escapes left in place. For a document starting
    // "<gems>12</gems>", `from` is 6 and `end` is 8, giving "12".
    return xml.substr(from, end - from);
}

// The first line where two documents differ, as "expected ..., got ...".
std::string firstDifference(const std::string& want, const std::string& got) {
    std::istringstream a(want), b(got);
    std::string la, lb;
    while (true) {
        // Both sides are read on every round, so the lines stay paired even when one document ends
        // first.
        const bool ha = static_cast<bool>(std::getline(a, la));
        const bool hb = static_cast<bool>(std::getline(b, lb));
        // Reached when no line differs, for instance when only a final newline does, or when the
        // records compare unequal but print alike.
        if (!ha && !hb) return "the documents differ";
        if (!ha || !hb || la != lb) {
            auto trim = [](std::string s) {
                // Drops the indentation. For an empty or all-space line the search finds nothing
                // and the whole string is erased, so it is shown as "(the end)" too.
                s.erase(0, s.find_first_not_of(' '));
                return s.empty() ? std::string("(the end)") : s;
            };
            return "expected " + trim(ha ? la : "") + ", got " + trim(hb ? lb : "");
        }
    }
}

}  // namespace

bool Walkthrough::parse(const std::string& text, const std::string& fileName, Walkthrough& out,
                        std::string& error) {
    // Clears an earlier script, its progress and the count of passed checkpoints before `out` is
    // filled again.
    out = Walkthrough{};
    out.file_ = fileName;
    return eng::InputScript::parse(text, fileName, out.script_, error);
}

bool Walkthrough::load(const std::string& file, Walkthrough& out, std::string& error) {
    bool ok = false;
    const std::string text = readFile(file, ok);
    if (!ok) {
        error = file + ": cannot read the walkthrough";
        return false;
    }
    return parse(text, file, out, error);
}

// Expectations are tested in script order and the first that fails ends the check, so later ones
// go unreported. A checkpoint without expectations passes.
bool Walkthrough::check(eng::Engine& e, const Command& checkpoint, const std::string& fileName,
                        std::string& failure) {
    TheDataManager* data = TheDataManager::GetInstance();
    // May be null early in a run. Scene, room and popup expectations work without a record; the
    // others test for it first.
    PlayerData* rec = data ? data->PLAYER_DATA.get() : nullptr;
    for (const Command::Expect& x : checkpoint.expects) {
        const std::string& what = x.words[0];
        const std::vector<std::string> args(x.words.begin() + 1, x.words.end());
        std::string want, got;
        bool ok = true;
        // Always returns false, so a branch can report and leave in one statement. The line number
        // is the expectation's own, not the checkpoint's.
        auto fail = [&](const std::string& message) {
            failure =
                fileName + ":" + std::to_string(x.line) + ": checkpoint " + checkpoint.path + ": " + message;
            return false;
        };
        auto needRecord = [&] { return rec != nullptr; };
        auto oneArg = [&] { return args.size() == 1; };

        if (what == "scene") {
            if (!oneArg()) return fail("'expect scene' takes one scene name");
            want = args[0];
            got = e.activeSceneName();
            ok = want == got;
        } else if (what == "room") {
            if (!oneArg()) return fail("'expect room' takes one room");
            TheRoomManager* rooms = TheRoomManager::GetInstance();
            Room* r = rooms ? rooms->CURRENT_ROOM() : nullptr;
            want = args[0];
            got = r ? TheRoomManager::NameOf(r->eROOM()) : "no room";
            ok = want == got;
        } else if (what == "held" || what == "used") {
            if (!needRecord()) return fail("no player record");
            // A lone "none" stands for an empty list. The comparison below is exact, order
            // included: "expect held key lamp" fails if the lamp was taken first.
            const std::vector<std::string> wanted =
                args.size() == 1 && args[0] == "none" ? std::vector<std::string>{} : args;
            const auto& list =
                what == "held" ? rec->ListPlayerCollectionItemID : rec->ListPlayerUsedCollectionItemID;
            want = what + " " + listText(wanted);
            got = what + " " + listText(list);
            ok = wanted == list;
        } else if (what == "open" || what == "closed") {
            if (!needRecord()) return fail("no player record");
            if (args.empty()) return fail("'expect " + what + "' needs status ids");
            // Stops at the first id in the wrong state, so the message names just that one, such
            // as "expected box open, got box closed".
            for (const auto& id : args)
                if (rec->GetStatus(id) != (what == "open")) {
                    want = id + " " + what;
                    got = id + (what == "open" ? " closed" : " open");
                    ok = false;
                    break;
                }
        } else if (what == "solved" || what == "unsolved" || what == "record") {
            if (!needRecord()) return fail("no player record");
            // Going through the save text lets a script name any field without code for it here.
            // Flags are therefore compared with the words "true" and "false".
            const std::string xml = rec->ToXml();
            std::vector<std::pair<std::string, std::string>> fields;
            if (what == "record") {
                if (args.size() != 2) return fail("'expect record' takes a field and its text");
                fields.emplace_back(args[0], args[1]);
            } else {
                if (args.empty()) return fail("'expect " + what + "' needs record flags");
                for (const auto& f : args) fields.emplace_back(f, what == "solved" ? "true" : "false");
            }
            for (auto& [field, text] : fields) {
                const auto value = fieldText(xml, field);
                // A misspelled field fails with its own message, for "unsolved" as well, rather
                // than passing as false.
                if (!value) return fail("the player record has no field " + field);
                if (*value != text) {
                    want = field + " " + text;
                    got = field + " " + *value;
                    ok = false;
                    break;
                }
            }
        } else if (what == "popup") {
            if (!oneArg()) return fail("'expect popup' takes one popup name or none");
            TheUIManager* ui = TheUIManager::GetInstance();
            got = "none";
            for (POP_UP p : kPopups)
                if (ui && ui->IsShowing(p)) {
                    got = PopupName(p);
                    break;
                }
            want = args[0];
            // `known` is filled only to test the name, so a typing error is reported as such and
            // not as a popup that failed to show.
            POP_UP known{};
            if (want != "none" && !PopupByName(want, known)) return fail("no popup is named " + want);
            ok = want == got;
        } else if (what == "saved") {
            if (!args.empty()) return fail("'expect saved' takes nothing");
            if (!needRecord()) return fail("no player record");
            bool readable = false;
            // `data` cannot be null here, because the record just tested came from it.
            const std::string text = readFile(data->SavePath(), readable);
            if (!readable) return fail("expected a save file, found none");
            std::string why;
            auto saved = PlayerData::FromSaveFileText(text, &why);
            if (!saved) return fail("expected a readable save file: " + why);
            // The records themselves decide; the XML texts are compared only to find a line worth
            // showing.
            if (!(*saved == *rec))
                return fail("the save file read back differs from the game: " +
                            firstDifference(rec->ToXml(), saved->ToXml()));
        } else {
            return fail("unknown expectation '" + what +
                        "' (scene, room, held, used, open, closed, solved, unsolved, record, popup, saved)");
        }
        if (!ok) return fail("expected " + want + ", got " + got);
    }
    return true;
}

bool Walkthrough::play(eng::Engine& e, std::string& failure, const std::string& stopAfter) {
    bool stop = false;
    // Installed again on each call because it refers to this call's locals. A checkpoint is
    // counted only after all its expectations hold.
    script_.onCheckpoint = [&](const Command& c, std::string& error) {
        if (!check(e, c, file_, error)) return false;
        ++passed_;
        stop = !stopAfter.empty() && c.path == stopAfter;
        return true;
    };
    while (!e.quitRequested()) {
        // Input goes in before the tick, so the engine handles it in that same frame. When a
        // script error or failed checkpoint makes this false, play ends without another tick.
        if (!script_.feed(e, failure)) return false;
        // A checkpoint ends the frame's input, so stopping there leaves nothing half-done.
        if (stop) return true;
        if (script_.finished()) {
            e.tick();  // the script's last input still gets its frame
            break;
        }
        e.tick();
    }
    // A named stop that never came is a failure, whether the script ran out or the game asked to
    // quit first.
    if (!stopAfter.empty() && !stop) {
        failure = file_ + ": no checkpoint " + stopAfter + " was reached";
        return false;
    }
    return true;
}

}  // namespace hhwalk
