#include "engine/persist/settings.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <set>

#include "engine/persist/atomic_file.h"

namespace eng {

Settings Settings::Load(const std::string& folder) {
    const std::string path = (folder.empty() ? std::string(".") : folder) + "/settings.json";
    // Bounded and non-blocking: a FIFO or a huge file in its place cannot hold up the start.
    const FileReadResult read = ReadFileLimited(path, kMaxFileBytes);
    if (read.status == FileReadResult::Missing) {
        Settings s;
        s.file_ = path;
        return s;  // no file: every setting takes its default or the environment
    }
    if (read.status != FileReadResult::Ok) {
        Settings s;
        s.file_ = path;
        s.unreadable_ = true;
        s.errors_.push_back(path + " cannot be read (" + read.error + "); it is ignored");
        return s;
    }
    Settings s = FromText(read.data, path);
    s.file_ = path;
    return s;
}

Settings Settings::FromText(const std::string& text, const std::string& origin) {
    Settings s;
    s.file_ = origin;
    // A key given twice would otherwise silently take its last value: it is noted here and given none.
    std::set<std::string> seen;
    auto noteKeys = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::key && depth == 1 && parsed.is_string()) {
            const std::string& key = parsed.get_ref<const std::string&>();
            if (!seen.insert(key).second) s.doubtful_.insert(key);
        }
        return true;
    };
    // The parser's own messages quote the text around an error, which could be a secret: only the
    // byte position is passed on.
    nlohmann::json j = nlohmann::json::parse(text, noteKeys, false);
    if (j.is_discarded()) {
        s.unreadable_ = true;
        s.doubtful_.clear();
        s.errors_.push_back(origin + " is not valid JSON; it is ignored");
        return s;
    }
    if (!j.is_object()) {
        s.unreadable_ = true;
        s.doubtful_.clear();
        s.errors_.push_back(origin + " does not hold a JSON object; it is ignored");
        return s;
    }
    for (const std::string& key : s.doubtful_)
        s.errors_.push_back(origin + ": setting \"" + key + "\" is given more than once; it is ignored");
    for (auto& [key, value] : j.items()) {
        if (s.doubtful_.count(key)) continue;
        if (!value.is_string()) {
            s.errors_.push_back(origin + ": setting \"" + key + "\" is not a string; it is ignored");
            s.doubtful_.insert(key);
            continue;
        }
        s.values_[key] = value.get<std::string>();
    }
    return s;
}

std::string Settings::EnvironmentName(const std::string& key) {
    std::string name = "HOLLOW_HOUSE_";
    for (unsigned char c : key) name += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
    return name;
}

std::optional<std::string> Settings::Get(const std::string& key) const {
    if (const char* env = std::getenv(EnvironmentName(key).c_str()); env && *env) return std::string(env);
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    return std::nullopt;
}

std::string Settings::Get(const std::string& key, const std::string& fallback) const {
    return Get(key).value_or(fallback);
}

bool Settings::Unsettled(const std::string& key) const {
    if (const char* env = std::getenv(EnvironmentName(key).c_str()); env && *env) return false;
    return unreadable_ || doubtful_.count(key) > 0;
}

std::string Settings::SourceOf(const std::string& key) const {
    if (const char* env = std::getenv(EnvironmentName(key).c_str()); env && *env)
        return "environment " + EnvironmentName(key);
    if (values_.count(key)) return file_.empty() ? std::string("settings.json") : file_;
    return "default";
}

}  // namespace eng
