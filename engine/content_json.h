#pragma once
// The JSON of content files (scenes, prefabs, records, sprite and sound definitions). Engine code
// only: game code never sees the parser.
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

// The value of a JSON text, exactly as nlohmann::json::parse(text) gives it, and the same
// nlohmann::json::exception where it throws one. A well-formed text is read in one quick pass
// straight into the value; anything that pass does not take whole (a fault, a number too large
// for 64 bits, nesting deeper than any content) goes to the library's parser, whose verdict and
// message stand.
nlohmann::json parseJsonText(const std::string& text);

// A content file's value; ContentError "DISPLAY: cannot read the file (...)" or "DISPLAY: not
// valid JSON: ..." when it cannot be read or parsed.
nlohmann::json readContentJson(const std::string& file, const std::string& display);

}  // namespace eng
