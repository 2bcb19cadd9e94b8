#pragma once
// Test case names made from a case's description, for INSTANTIATE_TEST_SUITE_P's name generator:
// "unknown scene key" -> "UnknownSceneKey", "wait -1.5" -> "WaitMinus1Point5". Google Test accepts
// letters, digits and underscores only.
#include <cctype>
#include <string>
#include <string_view>

namespace hhtest {

inline std::string CaseName(std::string_view text) {
    std::string name;
    bool wordStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool digitNext = i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (c == '-' && wordStart && digitNext) {
            name += "Minus";
        } else if (c == '.' && !wordStart && digitNext &&
                   std::isdigit(static_cast<unsigned char>(text[i - 1]))) {
            name += "Point";
            wordStart = false;
        } else if (std::isalnum(c)) {
            name += static_cast<char>(wordStart ? std::toupper(c) : c);
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return name.empty() ? "Empty" : name;
}

}  // namespace hhtest
