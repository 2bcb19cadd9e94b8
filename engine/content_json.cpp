#include "engine/content_json.h"

#include <sys/mman.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <type_traits>

#include "engine/content_file.h"
#include "engine/loader.h"

namespace eng {

namespace {

// Enough for the tree of a scene of a hundred thousand objects; kept blocks beyond go back.
constexpr size_t kKeptBlocks = 16;
std::mutex gBlocksMutex;
// Made once and never destroyed: a document may be freed after main returns.
std::vector<std::byte*>& keptBlocks() {
    static auto* kept = new std::vector<std::byte*>;
    return *kept;
}

}  // namespace

std::byte* Blocks::take() {
    {
        const std::lock_guard<std::mutex> hold(gBlocksMutex);
        if (!keptBlocks().empty()) {
            std::byte* b = keptBlocks().back();
            keptBlocks().pop_back();
            return b;
        }
    }
    void* at = mmap(nullptr, DocArena::kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) throw std::bad_alloc();
    return static_cast<std::byte*>(at);
}

void Blocks::give(std::byte* block) noexcept {
    {
        const std::lock_guard<std::mutex> hold(gBlocksMutex);
        if (keptBlocks().size() < kKeptBlocks) {
            try {
                keptBlocks().push_back(block);
                // Its pages stay where they are until the system wants them back; written again
                // before then, they cost nothing to have again.
                madvise(block, DocArena::kBlock, MADV_FREE);
                return;
            } catch (const std::bad_alloc&) {
            }
        }
    }
    munmap(block, DocArena::kBlock);
}

namespace {

// One pass over a JSON text (RFC 8259, as strict as the library is: no comments, no trailing
// commas, UTF-8 checked byte by byte, a BOM allowed in front), building the value as it goes. The
// library's own parser reads a character at a time through its lexer and keeps a copy of every
// token for its messages; a start reads a few hundred kilobytes of content this way. Any doubt is
// a "no": the caller then asks the library, so this pass only ever has to agree with it on texts
// it takes whole.
template <class json>
class QuickJson {
  public:
    explicit QuickJson(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {
        if constexpr (std::is_same_v<json, DocJson>) arena_ = DocArena::current();
    }

    // The whole text. With `defer`, the items of the list at the document's key `defer` (when the
    // document is an object and that key's last value is a list) are checked as they would be read
    // and left in the text: the list stays empty in `out` and their texts go to `items`.
    bool document(json& out, std::string_view defer = {}, std::vector<std::string_view>* items = nullptr) {
        defer_ = defer;
        items_ = items;
        if (end_ - p_ >= 3 && static_cast<unsigned char>(p_[0]) == 0xEF &&
            static_cast<unsigned char>(p_[1]) == 0xBB && static_cast<unsigned char>(p_[2]) == 0xBF)
            p_ += 3;
        skipSpace();
        if (!value<true>(&out, 0)) return false;
        skipSpace();
        return p_ == end_;
    }

    // The whole text is one item that document() left in a text, read at the depth it had there.
    bool item(json& out) { return value<true>(&out, kItemDepth) && p_ == end_; }

  private:
    // Far deeper than any content nests (objects stop at 64 levels); deeper texts are the library's.
    static constexpr int kMaxDepth = 256;
    // An item left in the text sits in a list in the document's object.
    static constexpr int kItemDepth = 2;

    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    bool digitHere() const { return p_ != end_ && *p_ >= '0' && *p_ <= '9'; }

    // One grammar for both ways a value is read: kept, into *out, or only checked (Keep false, out
    // unused), for an item left in the text.
    template <bool Keep>
    bool value(json* out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return object<Keep>(out, depth);
            case '[':
                return array<Keep>(out, depth);
            case '"': {
                if constexpr (Keep) {
                    std::string s;
                    if (!string<true>(&s)) return false;
                    *out = std::move(s);
                    if (arena_) noteIfLong(out->template get_ptr<std::string*>());
                    return true;
                } else {
                    return string<false>(nullptr);
                }
            }
            case 't':
                return literal<Keep>("true", true, out);
            case 'f':
                return literal<Keep>("false", false, out);
            case 'n':
                return literal<Keep>("null", nullptr, out);
            default:
                return number<Keep>(out);
        }
    }

    template <bool Keep, class V>
    bool literal(std::string_view word, V v, json* out) {
        if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        if constexpr (Keep) *out = json(v);
        return true;
    }

    template <bool Keep>
    bool object(json* out, int depth) {
        if (depth >= kMaxDepth) return false;
        ++p_;
        typename json::object_t* members = nullptr;
        if constexpr (Keep) {
            *out = json::object();
            members = &out->template get_ref<typename json::object_t&>();
        }
        skipSpace();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        for (;;) {
            if (p_ == end_ || *p_ != '"') return false;
            if constexpr (Keep) {
                std::string key;
                if (!string<true>(&key)) return false;
                skipSpace();
                if (p_ == end_ || *p_ != ':') return false;
                ++p_;
                skipSpace();
                const bool deferred = depth == 0 && items_ && key == defer_;
                // A key given twice keeps its last value, as the library's parser does.
                auto [at, fresh] = members->try_emplace(std::move(key));
                if (arena_) {
                    if (fresh)
                        noteIfLong(const_cast<std::string*>(
                            &at->first));  // NOLINT(cppcoreguidelines-pro-type-const-cast)
                    else
                        arena_->mustWalk();  // the first value, and the strings noted in it, go now
                }
                json& slot = at->second;
                if (deferred) items_->clear();  // an earlier value's items go with it
                if (deferred && p_ != end_ && *p_ == '[') {
                    if (!array<true>(&slot, depth + 1, items_)) return false;
                } else if (!value<true>(&slot, depth + 1)) {
                    return false;
                }
            } else {
                if (!string<false>(nullptr)) return false;
                skipSpace();
                if (p_ == end_ || *p_ != ':') return false;
                ++p_;
                skipSpace();
                if (!value<false>(nullptr, depth + 1)) return false;
            }
            skipSpace();
            if (p_ == end_) return false;
            if (*p_ == '}') {
                ++p_;
                return true;
            }
            if (*p_ != ',') return false;
            ++p_;
            skipSpace();
        }
    }

    // With `left`, the list stays empty: each item is only checked, and its text noted there.
    template <bool Keep>
    bool array(json* out, int depth, std::vector<std::string_view>* left = nullptr) {
        if (depth >= kMaxDepth) return false;
        ++p_;
        typename json::array_t* items = nullptr;
        if constexpr (Keep) {
            *out = json::array();
            items = &out->template get_ref<typename json::array_t&>();
        }
        skipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        for (;;) {
            const char* from = p_;
            if (left) {
                if (!value<false>(nullptr, depth + 1)) return false;
                left->emplace_back(from, static_cast<size_t>(p_ - from));
            } else if constexpr (Keep) {
                items->emplace_back();
                if (!value<true>(&items->back(), depth + 1)) return false;
            } else if (!value<false>(nullptr, depth + 1)) {
                return false;
            }
            skipSpace();
            if (p_ == end_) return false;
            if (*p_ == ']') {
                ++p_;
                return true;
            }
            if (*p_ != ',') return false;
            ++p_;
            skipSpace();
        }
    }

    // At the opening quote; the text of the string, escapes decoded, appended to *out if kept.
    template <bool Keep>
    bool string(std::string* out) {
        ++p_;
        const char* run = p_;  // plain characters not yet copied
        for (;;) {
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            // Appended as a pointer and a length: appending an iterator range goes through a
            // general replace, several times slower for the short runs content is made of.
            if (c == '"') {
                if constexpr (Keep) out->append(run, static_cast<size_t>(p_ - run));
                ++p_;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                if constexpr (Keep) out->append(run, static_cast<size_t>(p_ - run));
                ++p_;
                if (!escape<Keep>(out)) return false;
                run = p_;
            } else if (c < 0x80) {
                ++p_;
            } else if (!utf8()) {
                return false;
            }
        }
    }

    // A well-formed UTF-8 sequence at p_ (RFC 3629: no overlong forms, no surrogates, nothing
    // above U+10FFFF), stepped over.
    bool utf8() {
        const auto c = static_cast<unsigned char>(*p_);
        int more = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // the bounds of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (end_ - p_ <= more) return false;
        for (int i = 1; i <= more; ++i) {
            const auto b = static_cast<unsigned char>(p_[i]);
            if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) return false;
        }
        p_ += more + 1;
        return true;
    }

    int hex4() {
        if (end_ - p_ < 4) return -1;
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = p_[i];
            int d;
            if (h >= '0' && h <= '9')
                d = h - '0';
            else if (h >= 'a' && h <= 'f')
                d = h - 'a' + 10;
            else if (h >= 'A' && h <= 'F')
                d = h - 'A' + 10;
            else
                return -1;
            v = v * 16 + d;
        }
        p_ += 4;
        return v;
    }

    // After a backslash; the character it stands for appended to *out if kept.
    template <bool Keep>
    bool escape(std::string* out) {
        if (p_ == end_) return false;
        char plain = 0;
        switch (*p_++) {
            case '"':
                plain = '"';
                break;
            case '\\':
                plain = '\\';
                break;
            case '/':
                plain = '/';
                break;
            case 'b':
                plain = '\b';
                break;
            case 'f':
                plain = '\f';
                break;
            case 'n':
                plain = '\n';
                break;
            case 'r':
                plain = '\r';
                break;
            case 't':
                plain = '\t';
                break;
            case 'u':
                break;
            default:
                return false;
        }
        if (plain) {
            if constexpr (Keep) *out += plain;
            return true;
        }
        long cp = hex4();
        if (cp < 0) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a second half without its first
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            const long low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        if constexpr (Keep) {
            if (cp < 0x80) {
                *out += static_cast<char>(cp);
            } else if (cp < 0x800) {
                *out += static_cast<char>(0xC0 | (cp >> 6));
                *out += static_cast<char>(0x80 | (cp & 0x3F));
            } else if (cp < 0x10000) {
                *out += static_cast<char>(0xE0 | (cp >> 12));
                *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                *out += static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                *out += static_cast<char>(0xF0 | (cp >> 18));
                *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                *out += static_cast<char>(0x80 | (cp & 0x3F));
            }
        }
        return true;
    }

    // The library's number types: a whole number without sign is unsigned, with one signed, both
    // 64 bits; anything with a fraction or an exponent a double. Out of range is left to it.
    //
    // Content's numbers are mostly short ("0.5", "12"): their digits are gathered as they are
    // stepped over, and a number of at most 15 digits without an exponent is made from them exactly
    // (a whole number of less than 2^53 over a power of ten up to 10^22, both exact as doubles: the
    // one division rounds as a full conversion does). Only the rest goes through from_chars. A
    // number only checked needs no value: it is short enough to be in range, or converted to see.
    template <bool Keep>
    bool number(json* out) {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (!digitHere()) return false;
        uint64_t digits = 0;
        int count = 0;  // digits in all, the whole part's and the fraction's
        auto take = [&] {
            if (++count <= 19) digits = digits * 10 + static_cast<uint64_t>(*p_ - '0');
            ++p_;
        };
        if (*p_ == '0')
            take();
        else
            while (digitHere()) take();
        const int wholeDigits = count;
        bool whole = true, exponent = false;
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            if (!digitHere()) return false;
            while (digitHere()) take();
            whole = false;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!digitHere()) return false;
            while (digitHere()) ++p_;
            whole = false;
            exponent = true;
        }
        if (whole && count <= 18) {  // in range of both types
            if constexpr (Keep) {
                if (negative)
                    *out = -static_cast<int64_t>(digits);
                else
                    *out = digits;
            }
            return true;
        }
        if (!whole && !exponent) {
            const int fraction = count - wholeDigits;
            if (!Keep && wholeDigits <= 300) return true;  // far below the largest double
            if (Keep && count <= 15 && fraction <= 22) {
                const double v = static_cast<double>(digits) / kPowersOfTen[fraction];
                *out = negative ? -v : v;
                return true;
            }
        }
        if (whole && negative) {
            int64_t v = 0;
            const auto r = std::from_chars(start, p_, v);
            if (r.ec != std::errc{} || r.ptr != p_) return false;
            if constexpr (Keep) *out = v;
        } else if (whole) {
            uint64_t v = 0;
            const auto r = std::from_chars(start, p_, v);
            if (r.ec != std::errc{} || r.ptr != p_) return false;
            if constexpr (Keep) *out = v;
        } else {
            double v = 0;
            const auto r = std::from_chars(start, p_, v);
            if (r.ec != std::errc{} || r.ptr != p_ || !std::isfinite(v)) return false;
            if constexpr (Keep) *out = v;
        }
        return true;
    }
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

    // A string whose characters are on the heap, not inside it, is noted with the arena the tree is
    // made in: the arena frees it, and the tree need not be walked for it.
    void noteIfLong(std::string* s) {
        const auto at = reinterpret_cast<std::uintptr_t>(
            s->data());  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
        const auto self =
            reinterpret_cast<std::uintptr_t>(s);  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
        if (at < self || at >= self + sizeof(std::string)) arena_->noteLongString(s);
    }

    const char* p_;
    const char* end_;
    DocArena* arena_ = nullptr;  // a DocJson's, while it is read into one
    std::string_view defer_;
    std::vector<std::string_view>* items_ = nullptr;
};

// The quick pass's value, or the library's where the quick pass does not take the text whole.
template <class Json>
Json quickOrLibrary(const std::string& text, std::string_view defer, std::vector<std::string_view>* items) {
    Json quick;
    if (QuickJson<Json>(text).document(quick, defer, items)) return quick;
    if (items) items->clear();
    if constexpr (std::is_same_v<Json, DocJson>) {
        // The half-read tree goes now, and the strings noted in it with it; the library's tree
        // is not noted.
        if (DocArena* arena = DocArena::current()) arena->mustWalk();
    }
    return Json::parse(text);
}

template <class Json>
Json contentValue(const std::string& text, const std::string& display, std::string_view defer,
                  std::vector<std::string_view>* items) {
    try {
        return quickOrLibrary<Json>(text, defer, items);
    } catch (const nlohmann::json::exception& e) {
        // A number beyond a double is the library's out_of_range, not a parse_error: bad content all
        // the same, never an exception that ends the program.
        throw ContentError(display + ": not valid JSON: " + e.what());
    }
}

}  // namespace

template <class Json>
Json parseJsonText(const std::string& text) {
    return quickOrLibrary<Json>(text, {}, nullptr);
}

template <class Json>
Json parseContentJson(const std::string& text, const std::string& display) {
    return contentValue<Json>(text, display, {}, nullptr);
}

DocJson parseContentJsonDeferring(const std::string& text, const std::string& display, std::string_view key,
                                  std::vector<std::string_view>& items) {
    items.clear();
    return contentValue<DocJson>(text, display, key, &items);
}

const DocJson& ItemReader::read(std::string_view item) {
    release();
    const DocArena::Scope scope(&arena_);
    if (!QuickJson<DocJson>(item).item(tree_)) {
        // Never for an item that was checked: the library's verdict all the same.
        arena_.mustWalk();
        tree_ = DocJson::parse(item);
    }
    return tree_;
}

void ItemReader::release() noexcept {  // NOLINT(bugprone-exception-escape): an empty value is made without
                                       // throwing
    if (arena_.freesTrees()) {
        new (&tree_) DocJson();  // left unwalked: its pieces are the arena's, its long strings noted
    } else {
        const DocArena::Scope scope(&arena_);
        tree_ = nullptr;
    }
    arena_.rewind();
}

template nlohmann::json parseJsonText<nlohmann::json>(const std::string&);
template DocJson parseJsonText<DocJson>(const std::string&);
template nlohmann::json parseContentJson<nlohmann::json>(const std::string&, const std::string&);
template DocJson parseContentJson<DocJson>(const std::string&, const std::string&);

std::string readContentFile(const std::string& file, const std::string& display) {
    // A regular file of bounded size: a FIFO or a device in place of a file must not hang the game.
    std::string text, why;
    if (!readContentText(file, text, why)) throw ContentError(display + ": " + why);
    return text;
}

nlohmann::json readContentJson(const std::string& file, const std::string& display) {
    return parseContentJson(readContentFile(file, display), display);
}

}  // namespace eng
