// The player record's save document and file text. This file depends on nothing but the record, the
// XML and cipher helpers, so the fuzz target and the benchmarks can take it alone.
//
// The document is what the platform's object serializer writes for the record, and reading is as
// strict as that serializer: whole 32-bit integers, booleans as true/false/1/0, one root element
// named ThePlayerData. Elements it does not know are skipped; a field without an element keeps the
// value a new record has.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <variant>

#include "engine/persist/xml.h"
#include "game/data/TheDataManager.h"
#include "game/data/TheEncryptionManager.h"

namespace {

using P = TheDataManager::ThePlayerData;

using Member =
    std::variant<int P::*, bool P::*, std::optional<std::string> P::*, std::vector<std::string> P::*,
                 std::optional<std::vector<std::string>> P::*, std::vector<bool> P::*>;

struct Field {
    std::string_view name;  // from a literal, so name.data() is NUL-terminated
    Member member;
};

// In the record's order, which is the document's order.
const Field kFields[] = {
    {"iPlayingTime", &P::iPlayingTime},
    {"isAutoSave", &P::isAutoSave},
    {"bSoundMuted", &P::bSoundMuted},
    {"bMusicMuted", &P::bMusicMuted},
    {"isVibration", &P::isVibration},
    {"isStatingGameGift", &P::isStatingGameGift},
    {"strPLAYER_NAME", &P::strPLAYER_NAME},
    {"strPlayerCountry", &P::strPlayerCountry},
    {"iPlayerGem", &P::iPlayerGem},
    {"iPlayerScore", &P::iPlayerScore},
    {"isCompletedGame", &P::isCompletedGame},
    {"iCurrentLevel", &P::iCurrentLevel},
    {"ListPlayerCollectionItemID", &P::ListPlayerCollectionItemID},
    {"ListPlayerUsedCollectionItemID", &P::ListPlayerUsedCollectionItemID},
    {"iCorrectHour", &P::iCorrectHour},
    {"iCorrectMin", &P::iCorrectMin},
    {"SWITCH_PUZZLE", &P::SWITCH_PUZZLE},
    {"HANOI_TOWER_PUZZLE", &P::HANOI_TOWER_PUZZLE},
    {"SECRET_CABINET_PUZZLE", &P::SECRET_CABINET_PUZZLE},
    {"CIRCLE_PUZZLE", &P::CIRCLE_PUZZLE},
    {"CLOCK_PUZZLE", &P::CLOCK_PUZZLE},
    {"MUSIC_PUZZLE", &P::MUSIC_PUZZLE},
    {"MACHINE_PUZZLE", &P::MACHINE_PUZZLE},
    {"SLIDE_PUZZLE", &P::SLIDE_PUZZLE},
    {"POINT_PUZZLE", &P::POINT_PUZZLE},
    {"R6_CARD3_PUZZLE", &P::R6_CARD3_PUZZLE},
    {"R6_CARD4_PUZZLE", &P::R6_CARD4_PUZZLE},
    {"R4_CARD_IRON_CABIN", &P::R4_CARD_IRON_CABIN},
    {"R8_CARD_VALI", &P::R8_CARD_VALI},
    {"R7_CARD_5", &P::R7_CARD_5},
    {"R1_BOX_C_PUZZLE", &P::R1_BOX_C_PUZZLE},
    {"R3_PIC_PEACH_PUZZLE", &P::R3_PIC_PEACH_PUZZLE},
    {"R8_MIRROR_PUZZLE", &P::R8_MIRROR_PUZZLE},
    {"EVIL_GATE_FINISH", &P::EVIL_GATE_FINISH},
    {"R7_DRAW_LINE_PUZZLE", &P::R7_DRAW_LINE_PUZZLE},
    {"R1_PLANT_STATUS_INDEX", &P::R1_PLANT_STATUS_INDEX},
    {"R8_MIRROR_SHELL_CANDLE_ID", &P::R8_MIRROR_SHELL_CANDLE_ID},
    {"iR8MirrorPeachIndex", &P::iR8MirrorPeachIndex},
    {"EVILGATE_SHELL_RED_CANDLE_ID", &P::EVILGATE_SHELL_RED_CANDLE_ID},
    {"R2_MINI_TRACK_ANIMAL_ID", &P::R2_MINI_TRACK_ANIMAL_ID},
    {"LIST_ID_SATUS", &P::LIST_ID_SATUS},
    {"LIST_VALUE_STATUS", &P::LIST_VALUE_STATUS},
    {"LIST_HINT_SHOWS", &P::LIST_HINT_SHOWS},
};
constexpr size_t kFieldCount = sizeof(kFields) / sizeof(kFields[0]);
static_assert(kFieldCount == 43);

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

void writeStrings(eng::XmlWriter& w, const char* name, const std::vector<std::string>& list) {
    if (list.empty()) {
        w.emptyElement(name);
        return;
    }
    w.begin(name);
    for (const std::string& s : list) w.element("string", s);
    w.end();
}

// XML whitespace around a number or a boolean carries no meaning (the serializer trims it too).
std::string_view trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

bool parseInt(std::string_view text, int& out) {
    std::string_view s = trim(text);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (s.empty() || s.front() == '-' || s.front() == '+') return false;
    }
    if (s.empty()) return false;
    int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = v;
    return true;
}

bool parseBool(std::string_view text, bool& out) {
    std::string_view s = trim(text);
    if (s == "true" || s == "1")
        out = true;
    else if (s == "false" || s == "0")
        out = false;
    else
        return false;
    return true;
}

bool isNil(const eng::XmlElement& e) {
    const char* nil = e.attribute("xsi:nil");
    if (!nil) return false;
    bool v = false;
    return parseBool(nil, v) && v;
}

bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// Text the serializer could have written: UTF-8 without the control characters XML 1.0 forbids.
// Character references can smuggle in others (&#0;, a lone surrogate); a record holding them would be
// saved as a file that no longer reads back.
bool isXmlText(const std::string& s) {
    // Eight bytes at a time while they are printable ASCII, as nearly every entry is; a word with
    // anything else in it (or a borrow that only looks like it) goes through the byte loop.
    size_t at = 0;
    for (; at + 8 <= s.size(); at += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + at, 8);
        if ((w | (w - 0x2020202020202020ull)) & 0x8080808080808080ull) break;
    }
    bool ascii = true;
    for (unsigned char c : std::string_view(s).substr(at)) {
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
        ascii = ascii && c < 0x80;
    }
    return ascii || eng::IsValidUtf8(s);
}

// Reads the entries of a list element into `out` (appending, as the serializer does).
bool readStrings(const eng::XmlElement& list, std::vector<std::string>& out, std::string* error) {
    for (eng::XmlElement e : list.children()) {
        if (!e.is("string")) continue;
        std::string& entry = out.emplace_back();  // read straight into its place
        if (isNil(e)) continue;
        if (!e.text(entry))
            return fail(error, "an entry of " + std::string(list.name()) + " holds elements instead of text");
        if (!isXmlText(entry))
            return fail(error, "an entry of " + std::string(list.name()) + " is not valid text");
    }
    return true;
}

bool readBools(const eng::XmlElement& list, std::vector<bool>& out, std::string* error) {
    std::string text;
    for (eng::XmlElement e : list.children()) {
        if (!e.is("boolean")) continue;
        bool v = false;
        if (!e.text(text) || !parseBool(text, v))
            return fail(error, "an entry of " + std::string(list.name()) + " is not a boolean");
        out.push_back(v);
    }
    return true;
}

bool readField(P& rec, const Field& f, const eng::XmlElement& e, std::string* error) {
    std::string text;
    auto leaf = [&]() -> bool {
        if (e.text(text)) return true;
        return fail(error, std::string(f.name) + " holds elements instead of a value");
    };
    return std::visit(Overloaded{
                          [&](int P::*m) {
                              if (!leaf()) return false;
                              if (!parseInt(text, rec.*m))
                                  return fail(error, std::string(f.name) + " is not a 32-bit integer");
                              return true;
                          },
                          [&](bool P::*m) {
                              if (!leaf()) return false;
                              if (!parseBool(text, rec.*m))
                                  return fail(error, std::string(f.name) + " is not a boolean");
                              return true;
                          },
                          [&](std::optional<std::string> P::*m) {
                              if (isNil(e)) {
                                  (rec.*m).reset();
                                  return true;
                              }
                              if (!leaf()) return false;
                              if (!isXmlText(text))
                                  return fail(error, std::string(f.name) + " is not valid text");
                              rec.*m = text;
                              return true;
                          },
                          [&](std::vector<std::string> P::*m) { return readStrings(e, rec.*m, error); },
                          [&](std::optional<std::vector<std::string>> P::*m) {
                              if (isNil(e)) return true;
                              if (!(rec.*m)) (rec.*m).emplace();
                              return readStrings(e, *(rec.*m), error);
                          },
                          [&](std::vector<bool> P::*m) { return readBools(e, rec.*m, error); },
                      },
                      f.member);
}

// A file from an older build may break the record's shape; the readers count on it, so a missing
// holder reads as empty and a missing status as false. An item stands in one place only: a damaged
// file naming it in two holders (or on two places of the scale) keeps it in the first, in the list's
// order, and the others read as empty, so it is neither shown twice nor written back twice.
void repairShape(P& rec) {
    auto mend = [](std::optional<std::vector<std::string>>& list, size_t n) {
        if (!list) return;
        if (list->size() < n) list->resize(n);
        for (auto it = list->begin(); it != list->end(); ++it)
            if (!it->empty() && std::find(list->begin(), it, *it) != it) it->clear();
    };
    mend(rec.R8_MIRROR_SHELL_CANDLE_ID, P::kMirrorHolders);
    mend(rec.EVILGATE_SHELL_RED_CANDLE_ID, P::kGateHolders);
    mend(rec.R2_MINI_TRACK_ANIMAL_ID, P::kScalePlaces);
    if (rec.LIST_VALUE_STATUS.size() < rec.LIST_ID_SATUS.size())
        rec.LIST_VALUE_STATUS.resize(rec.LIST_ID_SATUS.size());
}

// ---- the direct reader ----
// Nearly every document read is one this program wrote: the writer's own layout, the fields in the
// record's order. This reads that layout straight into a record, without building a tree first,
// which is most of the time a load takes. It never refuses anything: on the first byte it does not
// expect (other spacing or line breaks, a comment, an attribute, a character reference, a value
// written another way, a field out of order or twice) it gives up, and the general reader gives the
// answer, the record or the refusal, exactly as before.

constexpr std::string_view kDirectHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ThePlayerData "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n";

class DirectReader {
  public:
    explicit DirectReader(std::string_view xml) : s_(xml) {}

    bool read(P& rec) {
        if (!literal(kDirectHead)) return false;
        size_t next = 0;  // fields only come later in the record's order: none twice
        while (!literal("</ThePlayerData>")) {
            if (!literal("  <")) return false;
            const std::string_view name = nameHere();
            size_t index = next;
            while (index < kFieldCount && kFields[index].name != name) ++index;
            if (index == kFieldCount) return false;
            next = index + 1;
            if (!field(rec, kFields[index])) return false;
        }
        // What the general reader allows after the root: whitespace.
        for (; at_ < s_.size(); ++at_)
            if (s_[at_] != ' ' && s_[at_] != '\t' && s_[at_] != '\r' && s_[at_] != '\n') return false;
        return true;
    }

  private:
    bool literal(std::string_view t) {
        if (s_.size() - at_ < t.size() || std::memcmp(s_.data() + at_, t.data(), t.size()) != 0) return false;
        at_ += t.size();
        return true;
    }
    // The element name after "<": up to a space, "/" or ">".
    std::string_view nameHere() {
        const size_t from = at_;
        while (at_ < s_.size() && s_[at_] != ' ' && s_[at_] != '>' && s_[at_] != '/') ++at_;
        return s_.substr(from, at_ - from);
    }
    // "</name>\n" closing a leaf.
    bool closing(std::string_view name) { return literal("</") && literal(name) && literal(">\n"); }
    // Raw text up to the next "<", with none of what the general reader would rewrite: a line break
    // of another platform (it makes those "\n") or a character reference.
    bool rawText(std::string_view& out) {
        const char* from = s_.data() + at_;
        const void* lt = std::memchr(from, '<', s_.size() - at_);
        if (!lt) return false;
        const size_t n = static_cast<size_t>(static_cast<const char*>(lt) - from);
        out = std::string_view(from, n);
        at_ += n;
        return std::memchr(from, '\r', n) == nullptr;
    }
    // A text leaf, its entities resolved; false for any entity but the five named ones.
    static bool decode(std::string_view raw, std::string& out) {
        out.clear();
        size_t amp = raw.find('&');
        if (amp == std::string_view::npos) {
            out.assign(raw);
            return true;
        }
        out.reserve(raw.size());
        while (amp != std::string_view::npos) {
            out.append(raw.substr(0, amp));
            raw.remove_prefix(amp);
            static constexpr struct {
                std::string_view entity;
                char c;
            } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool known = false;
            for (const auto& e : kEntities)
                if (raw.substr(0, e.entity.size()) == e.entity) {
                    out += e.c;
                    raw.remove_prefix(e.entity.size());
                    known = true;
                    break;
                }
            if (!known) return false;
            amp = raw.find('&');
        }
        out.append(raw);
        return true;
    }
    // After the name: " />\n" (true in `empty`) or ">".
    bool afterName(bool& empty) {
        empty = literal(" />\n");
        return empty || literal(">");
    }
    bool text(std::string_view name, std::string& out) {
        std::string_view raw;
        return rawText(raw) && closing(name) && decode(raw, out) && isXmlText(out);
    }
    bool integer(std::string_view name, int& out) {
        std::string_view raw;
        if (!rawText(raw) || !closing(name) || raw.empty() ||
            (raw.front() != '-' && (raw.front() < '0' || raw.front() > '9')))
            return false;
        int32_t v = 0;
        auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), v);
        if (ec != std::errc() || end != raw.data() + raw.size()) return false;
        out = v;
        return true;
    }
    bool boolean(std::string_view name, bool& out) {
        std::string_view raw;
        if (!rawText(raw) || !closing(name)) return false;
        if (raw == "true")
            out = true;
        else if (raw == "false")
            out = false;
        else
            return false;
        return true;
    }
    // The entries of a list whose start tag ended with ">": each on its own line, then the end tag.
    template <class Entry>
    bool entries(std::string_view list, std::string_view entry, Entry&& take) {
        if (!literal("\n")) return false;
        for (;;) {
            if (literal("  </")) return literal(list) && literal(">\n");
            if (!literal("    <") || !literal(entry)) return false;
            bool empty = false;
            if (!afterName(empty) || !take(empty)) return false;
        }
    }
    bool strings(std::string_view list, std::vector<std::string>& out) {
        return entries(list, "string", [&](bool empty) {
            std::string& entry = out.emplace_back();
            return empty || text("string", entry);
        });
    }

    bool field(P& rec, const Field& f) {
        bool empty = false;
        if (!afterName(empty)) return false;
        return std::visit(
            Overloaded{
                [&](int P::*m) { return !empty && integer(f.name, rec.*m); },
                [&](bool P::*m) { return !empty && boolean(f.name, rec.*m); },
                [&](std::optional<std::string> P::*m) {
                    std::string& value = (rec.*m).emplace();
                    return empty || text(f.name, value);
                },
                [&](std::vector<std::string> P::*m) { return empty || strings(f.name, rec.*m); },
                [&](std::optional<std::vector<std::string>> P::*m) {
                    if (!(rec.*m)) (rec.*m).emplace();
                    std::vector<std::string>& list = *(rec.*m);
                    return empty || strings(f.name, list);
                },
                [&](std::vector<bool> P::*m) {
                    return empty || entries(f.name, "boolean", [&](bool emptyEntry) {
                               bool v = false;
                               if (emptyEntry || !boolean("boolean", v)) return false;
                               (rec.*m).push_back(v);
                               return true;
                           });
                },
            },
            f.member);
    }

    std::string_view s_;
    size_t at_ = 0;
};

// The record when `xml` is in the writer's own layout, else nullptr (the general reader decides).
std::shared_ptr<P> readDirect(std::string_view xml) {
    auto rec = std::make_shared<P>();
    if (!DirectReader(xml).read(*rec)) return nullptr;
    repairShape(*rec);
    return rec;
}

}  // namespace

std::string TheDataManager::ThePlayerData::ToXml() const {
    eng::XmlWriter w("ThePlayerData");
    w.attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    w.attribute("xmlns:xsd", "http://www.w3.org/2001/XMLSchema");
    char num[16];
    for (const Field& field : kFields) {
        const char* name = field.name.data();
        std::visit(Overloaded{
                       [&](int P::*m) {
                           auto r = std::to_chars(num, num + sizeof(num), this->*m);
                           w.element(name, std::string_view(num, static_cast<size_t>(r.ptr - num)));
                       },
                       [&](bool P::*m) { w.element(name, (this->*m) ? "true" : "false"); },
                       [&](std::optional<std::string> P::*m) {
                           if (this->*m) w.element(name, *(this->*m));  // none: left out
                       },
                       [&](std::vector<std::string> P::*m) { writeStrings(w, name, this->*m); },
                       [&](std::optional<std::vector<std::string>> P::*m) {
                           if (this->*m) writeStrings(w, name, *(this->*m));
                       },
                       [&](std::vector<bool> P::*m) {
                           const std::vector<bool>& list = this->*m;
                           if (list.empty()) {
                               w.emptyElement(name);
                               return;
                           }
                           w.begin(name);
                           for (bool b : list) w.element("boolean", b ? "true" : "false");
                           w.end();
                       },
                   },
                   field.member);
    }
    return w.str();
}

std::shared_ptr<TheDataManager::ThePlayerData> TheDataManager::ThePlayerData::FromXml(std::string_view xml,
                                                                                      std::string* error) {
    if (auto rec = readDirect(xml)) return rec;
    return FromXmlDocument(xml, error);
}

std::shared_ptr<TheDataManager::ThePlayerData> TheDataManager::ThePlayerData::FromXmlDocument(
    std::string_view xml, std::string* error) {
    eng::XmlDocument doc;
    std::string why;
    if (!doc.parse(xml, &why)) {
        fail(error, why);
        return nullptr;
    }
    eng::XmlElement root = doc.root();
    if (root.name() != "ThePlayerData") {
        fail(error, "the root element is not ThePlayerData");
        return nullptr;
    }
    if (const char* ns = root.attribute("xmlns"); ns && *ns) {
        fail(error, "the root element is in a namespace of its own");
        return nullptr;
    }
    auto rec = std::make_shared<P>();
    bool seen[kFieldCount] = {};
    size_t next = 0;  // elements normally come in field order: try the next field first
    for (eng::XmlElement e : root.children()) {
        size_t index = kFieldCount;
        if (next < kFieldCount && e.is(kFields[next].name.data())) {
            index = next;
        } else {
            const std::string_view name = e.name();
            for (size_t i = 0; i < kFieldCount; ++i)
                if (name == kFields[i].name) {
                    index = i;
                    break;
                }
        }
        if (index == kFieldCount) continue;  // not a field of the record
        next = index + 1;
        const Field& f = kFields[index];
        const bool isList = std::holds_alternative<std::vector<std::string> P::*>(f.member) ||
                            std::holds_alternative<std::optional<std::vector<std::string>> P::*>(f.member) ||
                            std::holds_alternative<std::vector<bool> P::*>(f.member);
        // A value given twice: the serializer takes the first and skips the rest; list entries add up.
        if (seen[index] && !isList) continue;
        seen[index] = true;
        if (!readField(*rec, f, e, error)) return nullptr;
    }
    repairShape(*rec);
    return rec;
}

std::optional<std::string> TheDataManager::ThePlayerData::ToSaveFileText(std::string* error) const {
    std::string why;
    std::string text = TheEncryptionManager::EncryptData(ToXml(), &why);
    // An empty file in place of the save would lose it all.
    if (text.empty()) {
        fail(error, "the record could not be enciphered: " + why);
        return std::nullopt;
    }
    // The writer indents and the reader takes compact files too, so a record read from a file near the
    // cap can come out larger: a file the next start would refuse is never written.
    if (text.size() > kMaxSaveFileBytes) {
        fail(error, "the save would be " + std::to_string(text.size()) + " bytes, more than the " +
                        std::to_string(kMaxSaveFileBytes) + " a save file may hold");
        return std::nullopt;
    }
    return text;
}

std::shared_ptr<TheDataManager::ThePlayerData> TheDataManager::ThePlayerData::FromSaveFileText(
    std::string_view text, std::string* error) {
    if (text.size() > kMaxSaveFileBytes) {
        fail(error, "the file is larger than " + std::to_string(kMaxSaveFileBytes) + " bytes");
        return nullptr;
    }
    std::optional<std::string> plain = TheEncryptionManager::DecryptData(text, error);
    if (!plain) return nullptr;
    // A document the direct reader takes is UTF-8 throughout: it checks every text it reads, and the
    // rest is its own ASCII markup.
    if (auto rec = readDirect(*plain)) return rec;
    if (!eng::IsValidUtf8(*plain)) {
        fail(error, "the deciphered text is not UTF-8");
        return nullptr;
    }
    return FromXmlDocument(*plain, error);
}
