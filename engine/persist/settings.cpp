#include "engine/persist/settings.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace eng {

Settings Settings::Load(const std::string& folder) {
    const std::string path = (folder.empty() ? std::string(".") : folder) + "/settings.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Settings s;
        s.file_ = path;
        return s;  // no file: every setting takes its default or the environment
    }
    std::ostringstream text;
    text << in.rdbuf();
    Settings s = FromText(text.str(), path);
    s.file_ = path;
    return s;
}

Settings Settings::FromText(const std::string& text, const std::string& origin) {
    Settings s;
    s.file_ = origin;
    // The parser's own messages quote the text around an error, which could be a secret: only the
    // byte position is passed on.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        s.errors_.push_back(origin + " is not valid JSON; it is ignored");
        return s;
    }
    if (!j.is_object()) {
        s.errors_.push_back(origin + " does not hold a JSON object; it is ignored");
        return s;
    }
    for (auto& [key, value] : j.items()) {
        if (!value.is_string()) {
            s.errors_.push_back(origin + ": setting \"" + key + "\" is not a string; it is ignored");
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

std::string Settings::SourceOf(const std::string& key) const {
    if (const char* env = std::getenv(EnvironmentName(key).c_str()); env && *env)
        return "environment " + EnvironmentName(key);
    if (values_.count(key)) return file_.empty() ? std::string("settings.json") : file_;
    return "default";
}

}  // namespace eng
