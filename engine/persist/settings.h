#pragma once
// Settings of the game that are not editor data: a flat JSON object of string values in
// `settings.json` in the data folder, each overridable by an environment variable named
// HOLLOW_HOUSE_ followed by the key in upper case ("save_key" -> HOLLOW_HOUSE_SAVE_KEY).
//
// Values may be secrets (the save key), so nothing here ever puts a value into a message.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace eng {

class Settings {
  public:
    Settings() = default;
    // Reads FOLDER/settings.json if it is there. A damaged, unreadable or oversized file, a key given
    // twice, or a value that is not a string, is reported in errors() and ignored; the environment
    // still applies.
    static Settings Load(const std::string& folder);
    // Parses the text of a settings file (for tests and tools); `origin` names it in messages.
    static Settings FromText(const std::string& text, const std::string& origin);

    // The environment variable's value if it is set and not empty, else the file's, else nothing.
    std::optional<std::string> Get(const std::string& key) const;
    std::string Get(const std::string& key, const std::string& fallback) const;
    // Where Get(key) took its value: "environment HOLLOW_HOUSE_SAVE_KEY", "settings.json" or "default".
    std::string SourceOf(const std::string& key) const;

    // True when the file may have meant a value for `key` that could not be taken: the file is there
    // but unreadable or damaged, or the key is given twice or not as a string (and the environment
    // does not set it). A caller for whom the default would do harm (a wrong save key) stops there.
    bool Unsettled(const std::string& key) const;

    static std::string EnvironmentName(const std::string& key);
    // A larger settings.json is not read: a few short strings belong in it.
    static constexpr size_t kMaxFileBytes = 64 * 1024;
    const std::vector<std::string>& errors() const { return errors_; }
    const std::string& file() const { return file_; }

  private:
    std::map<std::string, std::string> values_;
    std::set<std::string> doubtful_;  // keys given twice or not as strings
    bool unreadable_ = false;
    std::vector<std::string> errors_;
    std::string file_;
};

}  // namespace eng
