// The content's JSON is read in one quick pass, and must give what the JSON library's parser gives
// for every text: the same value with the same number types, or the same error with its message;
// and so must a document whose list of objects is left in the text and read item by item.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content_json.h"
#include "engine/loader.h"

namespace {

using json = nlohmann::json;

// Equal values of equal types all the way down (the library's == takes 1 and 1u and 1.0 alike).
bool sameValue(const json& a, const json& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case json::value_t::object: {
            if (a.size() != b.size()) return false;
            for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
                if (ia.key() != ib.key() || !sameValue(*ia, *ib)) return false;
            return true;
        }
        case json::value_t::array: {
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (!sameValue(a[i], b[i])) return false;
            return true;
        }
        case json::value_t::number_float: {
            const double x = a.get<double>(), y = b.get<double>();
            return x == y && std::signbit(x) == std::signbit(y);
        }
        default:
            return a == b;
    }
}

// Our value or error for `text` against the library's (its message after `prefix`).
::testing::AssertionResult sameAsLibrary(const std::string& text, const json& ours,
                                         const std::string& ourError, const std::string& prefix) {
    json theirs;
    std::string theirError;
    try {
        theirs = json::parse(text);
    } catch (const json::exception& e) {
        theirError = prefix + e.what();
    }
    if (ourError != theirError)
        return ::testing::AssertionFailure() << "errors differ for " << ::testing::PrintToString(text)
                                             << ": '" << ourError << "' against '" << theirError << "'";
    if (ourError.empty() && !sameValue(ours, theirs))
        return ::testing::AssertionFailure() << "values differ for " << ::testing::PrintToString(text) << ": "
                                             << ours.dump() << " against " << theirs.dump();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult agreesWithLibrary(const std::string& text) {
    json ours;
    std::string ourError;
    try {
        ours = eng::parseJsonText(text);
    } catch (const json::exception& e) {
        ourError = e.what();
    }
    return sameAsLibrary(text, ours, ourError, "");
}

// The same for a document read to be built straight away: its "objects" left in the text and read
// one by one afterwards come to the library's value, or the text is refused with its message.
::testing::AssertionResult deferringAgreesWithLibrary(const std::string& text) {
    json ours;
    std::string ourError;
    try {
        std::vector<std::string_view> items;
        ours = json(eng::parseContentJsonDeferring(text, "t", "objects", items));
        if (!items.empty()) {
            if (!ours["objects"].empty()) return ::testing::AssertionFailure() << "items left and read";
            eng::ItemReader reader;
            for (std::string_view item : items) ours["objects"].push_back(json(reader.read(item)));
        }
    } catch (const eng::ContentError& e) {
        ourError = e.what();
    }
    return sameAsLibrary(text, ours, ourError, "t: not valid JSON: ");
}

::testing::AssertionResult bothAgreeWithLibrary(const std::string& text) {
    if (auto r = agreesWithLibrary(text); !r) return r;
    return deferringAgreesWithLibrary(text);
}

TEST(ContentJson, EveryEdgeOfTheGrammarAsTheLibraryReadsIt) {
    const std::vector<std::string> texts = {
        // the list left in the text: as an item, every kind of value, and the key given twice
        R"({"objects": [{"a": [1, -2, 3.5e1, "\u00e9"]}, "s", 7, true, null, [], {}], "z": 1})",
        R"({"objects": [{"a": 1}], "objects": [{"b": 2}]})",
        R"({"objects": [{"a": 1}], "objects": 5})",
        R"({"objects": 5, "objects": [{"b": 2}]})",
        R"({"objects": [{"k": 1, "k": {"x": "y"}}]})",
        R"({"comment": {"objects": [1]}, "objects": []})",
        R"([{"objects": [1]}])",
        R"({"objects": [18446744073709551616]})",
        R"({"objects": [1e999]})",
        R"({"objects": [{"a": tru}]})",
        R"({"objects": [{"a": 1},]})",
        R"({"objects": [{"a": "\ud83d"}]})",
        R"({"objects": [{"a": 1}] )",
        "{\"objects\": [" + std::string(300, '[') + std::string(300, ']') + "]}",
        // accepted
        R"({"a": 1, "b": [true, false, null], "c": {"d": "e"}})",
        "  \t\r\n[ ]  ",
        "{}",
        "\xEF\xBB\xBF{\"bom\": 1}",
        "0",
        "-0",
        "-0.0",
        "18446744073709551615",  // the largest unsigned
        "18446744073709551616",  // one more: a double
        "-9223372036854775808",  // the smallest signed
        "-9223372036854775809",  // one less: a double
        "[1.5, -2.25e3, 3E-2, 4e+2, 0.1, 1e308, 5e-324, 1e-400]",
        // numbers made from their digits, and the ones just beyond that
        "[0.123456789012345, 1234567890.12345, 0.1234567890123456, 0.0000000000000000000001, "
        "0.00000000000000000000001, 9007199254740993.0, 0.30000000000000004, -0.5, -0.0000]",
        "[123456789012345678, 1234567890123456789, 12345678901234567890, -123456789012345678, "
        "-1234567890123456789, -9223372036854775807]",
        "[1" + std::string(308, '0') + ".5]",  // a double too large without an exponent
        "[1" + std::string(290, '0') + ".5, 0." + std::string(400, '0') + "1]",
        R"({"objects": [[0.5, -0.25, 18446744073709551615, 0.1234567890123456], {"s": [1)" +
            std::string(308, '0') + ".5]}]}",
        R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20ac\ud83d\ude00", "\u0000"])",
        "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \x7F\"",
        R"({"k": 1, "k": 2})",  // a key twice: the last stands
        R"({"k": {"x": 1}, "k": [2]})",
        std::string(300, '[') + std::string(300, ']'),  // deeper than the quick pass goes
        // refused
        "",
        "   ",
        "{",
        "[1,]",
        R"({"a": 1,})",
        R"({"a" 1})",
        R"({a: 1})",
        "[01]",
        "[-]",
        "[1.]",
        "[.5]",
        "[1e]",
        "[+1]",
        "[1e999]",
        "[-1e999]",
        "[tru]",
        "[nul]",
        "[True]",
        "{} {}",
        "{} x",
        "// note\n{}",
        "\"tab\there\"",
        R"("\x")",
        R"("\u12")",
        R"("\ud83d")",
        R"("\ud83d\u0041")",
        R"("\ude00")",
        "\"\xC0\xAF\"",          // overlong
        "\"\xED\xA0\x80\"",      // a surrogate in UTF-8
        "\"\xF4\x90\x80\x80\"",  // above U+10FFFF
        "\"\xE2\x82\"",          // cut short
        "\"\x80\"",
        "\"\xFF\"",
        "\"unterminated",
        std::string("[1,\0 2]", 7),
        "\xEF\xBB{}",
    };
    for (const std::string& text : texts) EXPECT_TRUE(bothAgreeWithLibrary(text));
}

std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ContentJson, EveryShippedFileAndThousandsOfDamagedCopies) {
    std::vector<std::string> texts;
    for (const auto& e : std::filesystem::recursive_directory_iterator(HH_SOURCE_DIR "/content"))
        if (e.path().extension() == ".json") texts.push_back(fileText(e.path()));
    ASSERT_GT(texts.size(), 50u);
    for (const std::string& t : texts) ASSERT_TRUE(bothAgreeWithLibrary(t));

    // Bytes cut out, put in or changed anywhere in a file, favouring the ones that matter to the
    // grammar: each damaged text is refused, or read, exactly as the library does it.
    const std::string pick = "{}[],:\"\\/-+.0123456789eEtfnu \n\x01\x7F\x80\xBF\xC3\xE2\xED\xF0\xF4\xFF";
    std::mt19937 rng(20240611);
    for (int n = 0; n < 3000; ++n) {
        std::string t = texts[rng() % texts.size()];
        if (t.size() > 2000) t.resize(2000);  // a cut file is a damaged file too
        for (int edits = 1 + static_cast<int>(rng() % 3); edits > 0 && !t.empty(); --edits) {
            const size_t at = rng() % t.size();
            const char c = pick[rng() % pick.size()];
            switch (rng() % 3) {
                case 0:
                    t.erase(at, 1);
                    break;
                case 1:
                    t.insert(t.begin() + static_cast<long>(at), c);
                    break;
                default:
                    t[at] = c;
            }
        }
        ASSERT_TRUE(bothAgreeWithLibrary(t));
    }
}

}  // namespace
