// The player record: first-run values, the status and item lists, and its save document.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data_support.h"
#include "engine/persist/xml.h"
#include "game/data/TheDataManager.h"

namespace {

using ThePlayerData = TheDataManager::ThePlayerData;
using Strings = std::vector<std::string>;

// A record after its first Init: iPlayingTime is 1, the player has 2 gems and the position lists
// exist. Init also posts the reset event, so an EventCounter alive during this call would count
// it.
ThePlayerData fresh() {
    ThePlayerData r;
    r.Init();
    return r;
}

TEST(ThePlayerData, ANewRecordAfterInitHasTheFirstRunValues) {
    // Made before the first Init so that its event is counted: 1 after that Init, 2 after the
    // second.
    hhdata::EventCounter resets(TheEventManager::OnResetGame);
    ThePlayerData r;
    // These are the constructor's values, not Init's. A record read from a document starts from
    // them too, so they decide what a missing element means.
    EXPECT_EQ(r.iPlayingTime, 0);
    EXPECT_EQ(r.strPLAYER_NAME, "Player");
    EXPECT_EQ(r.strPlayerCountry, std::nullopt);
    EXPECT_FALSE(r.R8_MIRROR_SHELL_CANDLE_ID);
    // With iPlayingTime at 0, Init both fills in the first-run values and raises the count to 1.
    r.Init();
    EXPECT_EQ(resets.count, 1);
    EXPECT_EQ(r.iPlayerGem, 2);
    EXPECT_EQ(r.iPlayingTime, 1);
    EXPECT_TRUE(r.IS_FIRSTTME());
    EXPECT_TRUE(r.isAutoSave);
    EXPECT_EQ(r.strPLAYER_NAME, "PLAYER NAME");
    EXPECT_EQ(r.strPlayerCountry, "vietnam");
    EXPECT_EQ(r.iCorrectHour, 8);
    EXPECT_EQ(r.iCorrectMin, 45);
    // Strings(6) is six empty strings, one slot for each position. The lengths 6, 4 and 8 are also
    // what short lists are filled up to when read.
    EXPECT_EQ(r.R8_MIRROR_SHELL_CANDLE_ID, Strings(6));
    EXPECT_EQ(r.EVILGATE_SHELL_RED_CANDLE_ID, Strings(4));
    EXPECT_EQ(r.R2_MINI_TRACK_ANIMAL_ID, Strings(8));
    EXPECT_TRUE(r.ListPlayerCollectionItemID.empty());
    EXPECT_TRUE(r.LIST_ID_SATUS.empty());
    EXPECT_TRUE(r.LIST_VALUE_STATUS.empty());
    EXPECT_TRUE(r.LIST_HINT_SHOWS.empty());

    // On a record already counted, Init only raises the count and posts the event.
    r.iPlayerGem = 7;
    // 7 differs from the first-run 2, so a second Init that wrote the first-run values again would
    // show here.
    r.Init();
    EXPECT_EQ(r.iPlayingTime, 2);
    EXPECT_FALSE(r.IS_FIRSTTME());
    EXPECT_EQ(r.iPlayerGem, 7);
    EXPECT_EQ(resets.count, 2);
}

TEST(ThePlayerData, StatusesReadFalseUntilSetAndKeepOneEntryPerId) {
    ThePlayerData r = fresh();
    // The second call for "A" overwrites its value in place, so "A" keeps index 0 and "C" gets
    // index 1. The empty id is ignored: neither list grows.
    r.SetStatus("A", true);
    r.SetStatus("A", false);
    r.SetStatus("C", true);
    r.SetStatus("", true);
    EXPECT_EQ(r.LIST_ID_SATUS, (Strings{"A", "C"}));
    EXPECT_EQ(r.LIST_VALUE_STATUS, (std::vector<bool>{false, true}));
    EXPECT_FALSE(r.GetStatus("A"));
    // An id that was never set reads the same as one set to false, so GetStatus cannot tell the
    // two apart.
    EXPECT_FALSE(r.GetStatus("B"));
    EXPECT_TRUE(r.GetStatus("C"));
    EXPECT_FALSE(r.GetStatus("c"));  // exact, case-sensitive ids
    EXPECT_FALSE(r.GetStatus(""));
}

TEST(ThePlayerData, StatusListsOutOfStepReadAsFalseAndHealOnTheNextSet) {
    ThePlayerData r = fresh();
    // The lists are matched by index. Here only "A" at index 0 has a value; "B" and "C" point past
    // the end of the value list and must read as false without an access out of range.
    r.LIST_ID_SATUS = {"A", "B", "C"};
    r.LIST_VALUE_STATUS = {true};
    EXPECT_TRUE(r.GetStatus("A"));
    EXPECT_FALSE(r.GetStatus("C"));
    // "C" is at index 2 while only one value exists, so the value list has to grow before it is
    // written. The gap at index 1 becomes false, which is why "B" still reads false at the end.
    r.SetStatus("C", true);
    EXPECT_TRUE(r.GetStatus("C"));
    // A new id goes to the end of both lists, which works only if they are level by then: four ids
    // with the values true, false, true, true.
    r.SetStatus("D", true);
    EXPECT_EQ(r.LIST_ID_SATUS.size(), r.LIST_VALUE_STATUS.size());
    EXPECT_TRUE(r.GetStatus("D"));
    EXPECT_FALSE(r.GetStatus("B"));
}

TEST(ThePlayerData, ItemListsAllowRepeatsAndRemoveTheFirstOnly) {
    ThePlayerData r = fresh();
    r.AddToListCollectionItem("key");
    r.AddToListCollectionItem("key");
    r.AddToListCollectionItem("coin");
    // Of key, key, coin only the first key goes, leaving key, coin. Removing an id that is not
    // there changes nothing.
    r.RemoveFromListCollectionItem("key");
    r.RemoveFromListCollectionItem("absent");
    EXPECT_EQ(r.ListPlayerCollectionItemID, (Strings{"key", "coin"}));
    EXPECT_TRUE(r.CheckPlayerCollectedItem("key"));
    EXPECT_FALSE(r.CheckPlayerCollectedItem("Key"));
    // The used items are a list of their own with the same rules: adding or removing here leaves
    // the collected items alone.
    r.AddToListUsedItem("coin");
    r.AddToListUsedItem("coin");
    r.RemoveFromListUsedItem("coin");
    EXPECT_EQ(r.ListPlayerUsedCollectionItemID, (Strings{"coin"}));
    EXPECT_TRUE(r.CheckPlayerUsedItem("coin"));
    EXPECT_FALSE(r.CheckPlayerUsedItem("key"));
}

// Written by hand from the serializer's rules, not by the code under test.
const char* const kFreshDocument = R"(<?xml version="1.0" encoding="utf-8"?>
<ThePlayerData xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <iPlayingTime>1</iPlayingTime>
  <isAutoSave>true</isAutoSave>
  <bSoundMuted>false</bSoundMuted>
  <bMusicMuted>false</bMusicMuted>
  <isVibration>false</isVibration>
  <isStatingGameGift>false</isStatingGameGift>
  <strPLAYER_NAME>PLAYER NAME</strPLAYER_NAME>
  <strPlayerCountry>vietnam</strPlayerCountry>
  <iPlayerGem>2</iPlayerGem>
  <iPlayerScore>0</iPlayerScore>
  <isCompletedGame>false</isCompletedGame>
  <iCurrentLevel>0</iCurrentLevel>
  <ListPlayerCollectionItemID />
  <ListPlayerUsedCollectionItemID />
  <iCorrectHour>8</iCorrectHour>
  <iCorrectMin>45</iCorrectMin>
  <SWITCH_PUZZLE>false</SWITCH_PUZZLE>
  <HANOI_TOWER_PUZZLE>false</HANOI_TOWER_PUZZLE>
  <SECRET_CABINET_PUZZLE>false</SECRET_CABINET_PUZZLE>
  <CIRCLE_PUZZLE>false</CIRCLE_PUZZLE>
  <CLOCK_PUZZLE>false</CLOCK_PUZZLE>
  <MUSIC_PUZZLE>false</MUSIC_PUZZLE>
  <MACHINE_PUZZLE>false</MACHINE_PUZZLE>
  <SLIDE_PUZZLE>false</SLIDE_PUZZLE>
  <POINT_PUZZLE>false</POINT_PUZZLE>
  <R6_CARD3_PUZZLE>false</R6_CARD3_PUZZLE>
  <R6_CARD4_PUZZLE>false</R6_CARD4_PUZZLE>
  <R4_CARD_IRON_CABIN>false</R4_CARD_IRON_CABIN>
  <R8_CARD_VALI>false</R8_CARD_VALI>
  <R7_CARD_5>false</R7_CARD_5>
  <R1_BOX_C_PUZZLE>false</R1_BOX_C_PUZZLE>
  <R3_PIC_PEACH_PUZZLE>false</R3_PIC_PEACH_PUZZLE>
  <R8_MIRROR_PUZZLE>false</R8_MIRROR_PUZZLE>
  <EVIL_GATE_FINISH>false</EVIL_GATE_FINISH>
  <R7_DRAW_LINE_PUZZLE>false</R7_DRAW_LINE_PUZZLE>
  <R1_PLANT_STATUS_INDEX>0</R1_PLANT_STATUS_INDEX>
  <R8_MIRROR_SHELL_CANDLE_ID>
    <string />
    <string />
    <string />
    <string />
    <string />
    <string />
  </R8_MIRROR_SHELL_CANDLE_ID>
  <iR8MirrorPeachIndex>0</iR8MirrorPeachIndex>
  <EVILGATE_SHELL_RED_CANDLE_ID>
    <string />
    <string />
    <string />
    <string />
  </EVILGATE_SHELL_RED_CANDLE_ID>
  <R2_MINI_TRACK_ANIMAL_ID>
    <string />
    <string />
    <string />
    <string />
    <string />
    <string />
    <string />
    <string />
  </R2_MINI_TRACK_ANIMAL_ID>
  <LIST_ID_SATUS />
  <LIST_VALUE_STATUS />
  <LIST_HINT_SHOWS />
</ThePlayerData>)";

// A comparison of the whole text, so the order of elements, the two-space indent, the space in "
// />" and the missing final line break all count. Renaming a field changes the format too: its old
// element would then be skipped as unknown when an existing save is read.
TEST(SaveDocument, AFreshRecordIsWrittenExactlyAsTheSerializerDoes) {
    EXPECT_EQ(fresh().ToXml(), kFreshDocument);
}

TEST(SaveDocument, NoneIsLeftOutAndListsHoldStringAndBooleanEntries) {
    ThePlayerData r;  // not initialised: no country, no position lists
    r.iPlayerScore = -42;
    // Only the markup characters are escaped in element text; the double quotes stay as they are.
    r.strPLAYER_NAME = "a<b & \"c\"";
    r.ListPlayerCollectionItemID = {"key_1", ""};
    r.SetStatus("door", true);
    r.SetStatus("box", false);
    const std::string xml = r.ToXml();
    // A value of none has no element at all, unlike an empty list, which is written as an empty
    // element. That difference lets the reader tell none from empty.
    EXPECT_EQ(xml.find("strPlayerCountry"), std::string::npos);
    EXPECT_EQ(xml.find("R8_MIRROR_SHELL_CANDLE_ID"), std::string::npos);
    EXPECT_NE(xml.find("  <iPlayerScore>-42</iPlayerScore>\n"), std::string::npos);
    EXPECT_NE(xml.find("  <strPLAYER_NAME>a&lt;b &amp; \"c\"</strPLAYER_NAME>\n"), std::string::npos);
    // An empty entry is written as an element of its own, so the entries after it keep their
    // index.
    EXPECT_NE(xml.find("  <ListPlayerCollectionItemID>\n    <string>key_1</string>\n    <string />\n"
                       "  </ListPlayerCollectionItemID>\n"),
              std::string::npos);
    EXPECT_NE(xml.find("  <LIST_VALUE_STATUS>\n    <boolean>true</boolean>\n    <boolean>false</boolean>\n"
                       "  </LIST_VALUE_STATUS>\n"),
              std::string::npos);
}

ThePlayerData full() {
    // Starts from fresh() because the position lists are optional: indexing them below needs them
    // to exist, with at least 4 and 1 entries.
    ThePlayerData r = fresh();
    r.iPlayingTime = 9;
    r.bSoundMuted = true;
    r.isVibration = true;
    // An empty string, not none. The two must stay different through a save.
    r.strPLAYER_NAME = "";
    // Spaces at both ends, markup characters and a two-byte UTF-8 letter: a reader that trims text
    // or unescapes it wrongly would change this value.
    r.strPlayerCountry = "  spaced <&> caf\xc3\xa9 ";
    r.iPlayerGem = 2147483647;
    // The lowest int, written as a subtraction because 2147483648 does not fit an int, so its
    // negation would not be an int literal.
    r.iPlayerScore = -2147483647 - 1;
    r.iCurrentLevel = 3;
    r.ListPlayerCollectionItemID = {"key_1", "hammer", "key_1"};
    r.ListPlayerUsedCollectionItemID = {"coin"};
    r.iCorrectHour = 11;
    r.SWITCH_PUZZLE = r.R7_CARD_5 = r.R7_DRAW_LINE_PUZZLE = true;
    r.R1_PLANT_STATUS_INDEX = 2;
    (*r.R8_MIRROR_SHELL_CANDLE_ID)[3] = "candle_red";
    (*r.R2_MINI_TRACK_ANIMAL_ID)[0] = "cat";
    r.iR8MirrorPeachIndex = -1;
    // Thirty ids, with true at 0, 3, 6 and so on up to 27, so a value shifted by one index breaks
    // the comparison.
    for (int i = 0; i < 30; ++i) r.SetStatus("cabinet_" + std::to_string(i), i % 3 == 0);
    r.LIST_HINT_SHOWS = {"hint_1", "hint_7"};
    return r;
}

TEST(SaveDocument, RecordsRoundTripFieldForField) {
    // Three starting points: a record with its optional fields at none, one with first-run values,
    // and one with edge values.
    for (const ThePlayerData& r : {ThePlayerData(), fresh(), full()}) {
        std::string error;
        auto back = ThePlayerData::FromXml(r.ToXml(), &error);
        // Stops the test here on a refusal, since the next line dereferences the result.
        ASSERT_TRUE(back) << error;
        EXPECT_TRUE(*back == r) << r.ToXml() << "\n---\n" << back->ToXml();
    }
    // The empty strings of the position lists come back as empty strings, not as nothing.
    auto back = ThePlayerData::FromXml(fresh().ToXml());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->R8_MIRROR_SHELL_CANDLE_ID, Strings(6));
    EXPECT_EQ(back->iPlayingTime, 1);  // Init is not run on a record that was read
}

// A document with the root and `body` inside it.
std::string doc(const std::string& body) {
    // The body is put in as it stands, without escaping, so a case can pass broken markup. The
    // root declares the xsi and xsd prefixes just as the writer does.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ThePlayerData "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n" +
           body + "\n</ThePlayerData>";
}

TEST(SaveDocument, MissingElementsKeepTheNewRecordsValuesAndUnknownOnesAreSkipped) {
    // The reader must step over FutureField with its child, and over an entry in the list that is
    // not named string, without refusing the document. A save with added elements can therefore
    // still be read.
    auto r =
        ThePlayerData::FromXml(doc("<iPlayerGem>5</iPlayerGem><FutureField><x>1</x></FutureField>"
                                   "<ListPlayerCollectionItemID><string>a</string><other>b</other>"
                                   "</ListPlayerCollectionItemID>"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->iPlayerGem, 5);
    // The hour and minute are 8 and 45 even without Init, so the constructor sets them as well.
    EXPECT_EQ(r->iCorrectHour, 8);
    EXPECT_EQ(r->iCorrectMin, 45);
    // "Player" is the constructor's name; Init would have made it "PLAYER NAME". Reading therefore
    // does not run Init to fill the gaps.
    EXPECT_EQ(r->strPLAYER_NAME, "Player");
    EXPECT_FALSE(r->R2_MINI_TRACK_ANIMAL_ID);
    EXPECT_EQ(r->ListPlayerCollectionItemID, (Strings{"a"}));
    EXPECT_EQ(r->iPlayingTime, 0);
}

TEST(SaveDocument, ReadsTheSerializersVariations) {
    // Line breaks of another platform, a byte-order mark, elements out of order, a nil string, a
    // repeated value (the first one counts) and a repeated list (the entries add up).
    const std::string text =
        "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<ThePlayerData xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n"
        "  <iCorrectMin>\r\n 30 \r\n</iCorrectMin>\r\n"
        "  <iPlayerGem>4</iPlayerGem>\r\n"
        "  <iPlayerGem>99</iPlayerGem>\r\n"
        "  <strPLAYER_NAME xsi:nil=\"true\" />\r\n"
        "  <LIST_HINT_SHOWS><string>h1</string></LIST_HINT_SHOWS>\r\n"
        "  <LIST_HINT_SHOWS><string>h2</string></LIST_HINT_SHOWS>\r\n"
        "  <isAutoSave>0</isAutoSave>\r\n"
        "</ThePlayerData>\r\n";
    std::string error;
    auto r = ThePlayerData::FromXml(text, &error);
    ASSERT_TRUE(r) << error;
    // The number stands between line breaks and spaces, which are trimmed before it is read.
    EXPECT_EQ(r->iCorrectMin, 30);
    EXPECT_EQ(r->iPlayerGem, 4);
    // The element is present but nil, so it replaces the constructor's "Player" with none. Leaving
    // the element out would have kept "Player".
    EXPECT_EQ(r->strPLAYER_NAME, std::nullopt);
    EXPECT_EQ(r->LIST_HINT_SHOWS, (Strings{"h1", "h2"}));
    EXPECT_FALSE(r->isAutoSave);
}

// Shared by the integer and boolean tests. When ok is false the whole document must be refused and
// value is not looked at; for booleans value is 1 or 0.
struct ValueCase {
    const char* text;
    bool ok;
    int value;
};

TEST(SaveDocument, IntegersAreWhole32BitNumbers) {
    // Both ends of the range are accepted and the next number beyond each is refused, not wrapped
    // or clamped. White space around the number and a single sign are allowed; an empty text, a
    // fraction, an exponent, a hex prefix or digits outside ASCII are not.
    const ValueCase cases[] = {
        {"0", true, 0},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483647", true, 2147483647},
        {" 7\n", true, 7},
        {"+7", true, 7},
        {"007", true, 7},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"7.0", false, 0},
        {"0x7", false, 0},
        {"7a", false, 0},
        {"1e3", false, 0},
        {"--7", false, 0},
        {"+-7", false, 0},
        {"- 7", false, 0},
        {"\xd9\xa3", false, 0},  // an Arabic-Indic digit
    };
    for (const ValueCase& c : cases) {
        std::string error;
        auto r = ThePlayerData::FromXml(doc(std::string("<iPlayerGem>") + c.text + "</iPlayerGem>"), &error);
        EXPECT_EQ(static_cast<bool>(r), c.ok) << "\"" << c.text << "\"";
        // Needs both conditions: if a text is wrongly accepted, the check above has already
        // reported it and there is no expected value to compare.
        if (r && c.ok) {
            EXPECT_EQ(r->iPlayerGem, c.value) << c.text;
        }
        if (!r) {
            // One reason covers overflow, empty text and stray characters alike, and it names the
            // element.
            EXPECT_EQ(error, "iPlayerGem is not a 32-bit integer");
        }
    }
}

TEST(SaveDocument, BooleansAreTrueFalseOneOrZero) {
    // White space is trimmed as for integers, but the words are case-sensitive and "01" is refused
    // although its number would be 1.
    const ValueCase cases[] = {
        {"true", true, 1},    {"false", true, 0}, {"1", true, 1},     {"0", true, 0},
        {" true\n", true, 1}, {"True", false, 0}, {"TRUE", false, 0}, {"yes", false, 0},
        {"", false, 0},       {"2", false, 0},    {"01", false, 0},   {"t", false, 0},
    };
    // Each text is tried as a field of its own and as a list entry, because both places must
    // follow the same rule.
    for (const ValueCase& c : cases) {
        auto scalar = ThePlayerData::FromXml(doc(std::string("<CLOCK_PUZZLE>") + c.text + "</CLOCK_PUZZLE>"));
        EXPECT_EQ(static_cast<bool>(scalar), c.ok) << "\"" << c.text << "\"";
        if (scalar && c.ok) {
            EXPECT_EQ(scalar->CLOCK_PUZZLE, c.value != 0) << c.text;
        }
        auto entry = ThePlayerData::FromXml(
            doc(std::string("<LIST_VALUE_STATUS><boolean>") + c.text + "</boolean></LIST_VALUE_STATUS>"));
        EXPECT_EQ(static_cast<bool>(entry), c.ok) << "entry \"" << c.text << "\"";
    }
}

TEST(SaveDocument, RefusesDocumentsThatAreNotAPlayerRecord) {
    // In order: no root element, a root with the wrong name, case or namespace, two roots, a root
    // left open, text after the root, elements inside plain values, and references to forbidden
    // characters.
    const std::string bad[] = {
        "",
        "<?xml version=\"1.0\"?>",
        "<PlayerData><iPlayerGem>1</iPlayerGem></PlayerData>",
        "<thePlayerData />",
        "<x:ThePlayerData xmlns:x=\"urn:other\" />",
        "<ThePlayerData xmlns=\"urn:other\" />",
        "<ThePlayerData /><ThePlayerData />",
        "<ThePlayerData><iPlayerGem>1</iPlayerGem>",
        "<ThePlayerData></ThePlayerData>trailing",
        doc("<iPlayerGem><b>1</b></iPlayerGem>"),
        doc("<strPlayerCountry>x<b /></strPlayerCountry>"),
        doc("<LIST_HINT_SHOWS><string><b /></string></LIST_HINT_SHOWS>"),
        // Character references to what XML text cannot hold.
        doc("<strPlayerCountry>&#1;</strPlayerCountry>"),
        doc("<LIST_HINT_SHOWS><string>&#xD800;</string></LIST_HINT_SHOWS>"),
    };
    for (const std::string& text : bad) {
        // Declared inside the loop, so a reason left over from the case before cannot hide a
        // refusal that gives none.
        std::string error;
        EXPECT_FALSE(ThePlayerData::FromXml(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // The counterpart to the refusals: a bare root without declaration, namespaces or content is a
    // valid record. The error argument may be left out.
    EXPECT_TRUE(ThePlayerData::FromXml("<ThePlayerData />"));
}

TEST(SaveDocument, AShortPositionOrStatusListIsFilledUpWithEmptyEntries) {
    // Three states of a position list in one document: one entry, present but empty, and absent.
    auto r = ThePlayerData::FromXml(
        doc("<R8_MIRROR_SHELL_CANDLE_ID><string>c1</string></R8_MIRROR_SHELL_CANDLE_ID>"
            "<EVILGATE_SHELL_RED_CANDLE_ID />"
            "<LIST_ID_SATUS><string>a</string><string>b</string></LIST_ID_SATUS>"
            "<LIST_VALUE_STATUS><boolean>true</boolean></LIST_VALUE_STATUS>"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->R8_MIRROR_SHELL_CANDLE_ID, (Strings{"c1", "", "", "", "", ""}));
    // An empty element still means the list exists, so it is filled up to its 4 slots, while the
    // list with no element at all stays none.
    EXPECT_EQ(r->EVILGATE_SHELL_RED_CANDLE_ID, Strings(4));
    EXPECT_FALSE(r->R2_MINI_TRACK_ANIMAL_ID);
    // The status values have no fixed length; they are filled up to the number of ids, here 2,
    // with false.
    EXPECT_EQ(r->LIST_VALUE_STATUS, (std::vector<bool>{true, false}));
}

// The direct reader of the writer's own layout and the general reader must give the same answer
// for every document: the same record, or a refusal with the same reason. Random records are
// written, then read as they are and after random damage to their text.
class Differential {
  public:
    // The same seed repeats the same documents, so a failure can be run again. This holds for one
    // standard library only, because the results of uniform_int_distribution are not fixed by the
    // standard.
    explicit Differential(uint32_t seed) : rng_(seed) {}

    // Gives 0 to n - 1. n must be at least 1, since an upper bound below the lower one is
    // undefined.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::string text() {
        // The characters the writer escapes or the reader could rewrite, and some that are plain.
        static const char* const kPieces[] = {"a",     "Z",   "7",     " ",           "&",
                                              "<",     ">",   "\"",    "'",           "\t",
                                              "\n",    "\r",  ";",     "caf\xc3\xa9", "\xe2\x82\xac",
                                              "key_1", "]]>", "&amp;", "\x01"};
        // Joins 0 to 5 pieces. "&amp;" here is five plain characters, which shows up a reader that
        // unescapes twice, and "\x01" is a character XML text cannot hold.
        std::string s;
        for (int n = pick(6); n > 0; --n) s += kPieces[pick(std::size(kPieces))];
        return s;
    }
    std::vector<std::string> strings() {
        std::vector<std::string> v(static_cast<size_t>(pick(5)));
        // A third of the entries are empty on purpose, so that the short form of an empty element
        // turns up often. text() can also come out empty.
        for (std::string& e : v) e = pick(3) == 0 ? "" : text();
        return v;
    }
    int integer() {
        static const int kEdges[] = {0, 1, -1, 8, 45, 2147483647, -2147483647 - 1};
        // Half of the draws are edge values, the other half lie from -1000 to 999.
        return pick(2) ? kEdges[pick(std::size(kEdges))] : pick(2000) - 1000;
    }

    ThePlayerData record() {
        ThePlayerData r;
        // Has to come before the assignments: on a new record Init writes its first-run values and
        // would undo some of them. Half of the records skip it.
        if (pick(2)) r.Init();
        r.iPlayingTime = integer();
        r.isAutoSave = pick(2);
        r.bSoundMuted = pick(2);
        r.iPlayerGem = integer();
        r.iPlayerScore = integer();
        r.iCorrectHour = integer();
        r.CLOCK_PUZZLE = pick(2);
        r.R7_DRAW_LINE_PUZZLE = pick(2);
        r.iR8MirrorPeachIndex = integer();
        // None in a third of the cases. Otherwise the text may still be empty, so both none and
        // empty reach the readers.
        auto optionalText = [&]() -> std::optional<std::string> {
            if (pick(3) == 0) return std::nullopt;
            return text();
        };
        r.strPLAYER_NAME = optionalText();
        r.strPlayerCountry = optionalText();
        r.ListPlayerCollectionItemID = strings();
        r.ListPlayerUsedCollectionItemID = strings();
        // strings() gives at most 4 entries, so the lists of 6 and 8 are always short when present
        // and must be filled up on reading.
        auto optionalList = [&]() -> std::optional<std::vector<std::string>> {
            if (pick(3) == 0) return std::nullopt;
            return strings();
        };
        r.R8_MIRROR_SHELL_CANDLE_ID = optionalList();
        r.EVILGATE_SHELL_RED_CANDLE_ID = optionalList();
        r.R2_MINI_TRACK_ANIMAL_ID = optionalList();
        r.LIST_ID_SATUS = strings();
        // 0 to 5 values against 0 to 4 ids, drawn independently, so either list can be the longer
        // one.
        for (int n = pick(6); n > 0; --n) r.LIST_VALUE_STATUS.push_back(pick(2));
        r.LIST_HINT_SHOWS = strings();
        return r;
    }

    // One random change to a document's text.
    void damage(std::string& doc) {
        static const char* const kBytes[] = {"<",    ">",    "/",     "&",          ";",     " ",
                                             "\n",   "\r\n", "\"",    "-",          "0",     "x",
                                             "\xff", "\xc3", "&#65;", "<!-- c -->", "<b />", "</string>"};
        // Runs from 0 to the size itself, so a change can also land at the very end. The + 1 also
        // keeps pick's argument valid for an empty document.
        const size_t at = static_cast<size_t>(pick(static_cast<int>(doc.size()) + 1));
        switch (pick(4)) {
            case 0:
                // Takes 1 to 4 bytes, or fewer at the end of the text. It can cut a multi-byte
                // character in half and so leave text that is not UTF-8.
                doc.erase(at, static_cast<size_t>(pick(4) + 1));
                break;
            case 1:
                doc.insert(at, kBytes[pick(std::size(kBytes))]);
                break;
            case 2:
                // Only the first byte of the piece is used, so the length stays the same. The
                // check is needed because at may equal the size, where there is no byte to
                // replace.
                if (at < doc.size()) doc[at] = *kBytes[pick(std::size(kBytes))];
                break;
            default: {  // a line moved or given twice
                // The line is taken with the line break before it but not the one after. In
                // "a\nb\nc" with at 2, from is 1 and to is 3, giving "\nb". Without a break on
                // both sides the text stays as it is.
                const size_t from = doc.rfind('\n', at == 0 ? 0 : at - 1);
                const size_t to = doc.find('\n', at);
                if (from == std::string::npos || to == std::string::npos) break;
                const std::string line = doc.substr(from, to - from);
                // Erased here, the line is moved; left in place, it ends up in the document twice.
                if (pick(2)) doc.erase(from, to - from);
                // Searched after the erase, because offsets taken before it would no longer fit.
                // Inserting in front of a line break keeps the other lines whole, as the moved
                // line brings its own leading break.
                const size_t where =
                    doc.find('\n', static_cast<size_t>(pick(static_cast<int>(doc.size()) + 1)));
                doc.insert(where == std::string::npos ? doc.size() : where, line);
            }
        }
    }

  private:
    // One generator serves all the draws, so adding or removing a single pick changes every record
    // and every damage after it.
    std::mt19937 rng_;
};

// Both answers for `doc`, as a document and as a whole save file text.
void expectTheSameAnswer(const std::string& doc) {
    std::string directWhy, generalWhy;
    // FromXml takes the direct way where it can; FromXmlDocument is the general reader and serves
    // as the reference.
    auto direct = ThePlayerData::FromXml(doc, &directWhy);
    auto general = ThePlayerData::FromXmlDocument(doc, &generalWhy);
    // Must be an ASSERT: past it, both results are known to hold a record or both are empty, so
    // the comparison may dereference them. It leaves only this function, which is why the caller
    // asks for fatal failures.
    ASSERT_EQ(static_cast<bool>(direct), static_cast<bool>(general)) << doc;
    if (direct) {
        EXPECT_TRUE(*direct == *general) << doc;
    } else {
        EXPECT_EQ(directWhy, generalWhy) << doc;
    }

    std::string fileWhy;
    // The third way in: the same text enciphered and read as a save file, which must agree with
    // the general reader as well.
    auto file = ThePlayerData::FromSaveFileText(TheEncryptionManager::EncryptData(doc), &fileWhy);
    // Damage can break the encoding. The save file reader checks that before it looks at the XML,
    // so its reason may differ from the general reader's and is compared with a fixed text
    // instead.
    if (!eng::IsValidUtf8(doc)) {
        EXPECT_FALSE(file) << doc;
        EXPECT_EQ(fileWhy, "the deciphered text is not UTF-8");
        return;
    }
    ASSERT_EQ(static_cast<bool>(file), static_cast<bool>(general)) << doc;
    if (file) {
        EXPECT_TRUE(*file == *general) << doc;
    } else {
        EXPECT_EQ(fileWhy, generalWhy) << doc;
    }
}

TEST(SaveDocument, TheDirectReaderAndTheGeneralOneGiveTheSameAnswer) {
    Differential gen(20261225);
    for (int i = 0; i < 3000; ++i) {
        const ThePlayerData r = gen.record();
        std::string doc = r.ToXml();
        expectTheSameAnswer(doc);
        // Stops at the first disagreement instead of reporting it for thousands of further
        // documents.
        if (::testing::Test::HasFatalFailure()) return;
        // One to three changes on top of each other, made to the document that was just read
        // undamaged.
        for (int d = gen.pick(3) + 1; d > 0; --d) gen.damage(doc);
        expectTheSameAnswer(doc);
        if (::testing::Test::HasFatalFailure()) return;
    }
    // By hand: the writer's layout with one thing another writer might do differently each.
    const std::string plain = gen.record().ToXml();
    // These are plain text replacements. One whose text is not in the record changes nothing, as
    // with one of the two isAutoSave edits, since the record holds either true or false.
    const std::pair<std::string, std::string> edits[] = {
        {"\n", "\r\n"},                                        // another platform's line breaks
        {"  <", "\t<"},                                        // other indentation
        {"utf-8", "UTF-8"},                                    // the declaration spelled otherwise
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", ""},  // no declaration
        {"<iPlayerGem>", "<iPlayerGem xsi:nil=\"true\">"},
        {"</iPlayingTime>", "</iPlayingTime><iPlayingTime>5</iPlayingTime>"},  // given twice
        {"<isAutoSave>true", "<isAutoSave>1"},
        {"<isAutoSave>false", "<isAutoSave>0"},
        {"<iCorrectMin>", "<iCorrectMin>+"},
        {"</ThePlayerData>", "</ThePlayerData>\n\n"},
        {"</ThePlayerData>", "</ThePlayerData><!-- after -->"},
    };
    for (const auto& [from, to] : edits) {
        SCOPED_TRACE(from + " -> " + to);
        std::string doc = plain;
        // The search goes on behind the inserted text. "\r\n" itself contains "\n", so starting
        // again at the same place would find it for ever.
        for (size_t at = doc.find(from); at != std::string::npos; at = doc.find(from, at + to.size()))
            doc.replace(at, from.size(), to);
        expectTheSameAnswer(doc);
    }
}

TEST(SaveFileText, IsOneLineOfBase64ThatReadsBack) {
    ThePlayerData r = full();
    auto text = r.ToSaveFileText();
    ASSERT_TRUE(text);
    // The allowed characters include no line break, so this checks the single line as well as the
    // alphabet.
    EXPECT_EQ(text->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    // Nothing random or dependent on time may enter the text, or this comparison of two calls
    // would fail.
    EXPECT_EQ(text, r.ToSaveFileText());  // the same record gives the same bytes
    auto back = ThePlayerData::FromSaveFileText(*text);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == r);
}

TEST(SaveFileText, RefusesOversizeTextBeforeDecodingAndTextThatIsNotUtf8) {
    std::string error;
    EXPECT_FALSE(
        ThePlayerData::FromSaveFileText(std::string(TheDataManager::kMaxSaveFileBytes + 4, 'A'), &error));
    EXPECT_EQ(error, "the file is larger than 1048576 bytes");
    // The byte e9 is a letter in Latin-1 but opens a three-byte sequence in UTF-8, and the "<"
    // after it cannot continue one.
    const std::string latin1 = "<ThePlayerData><strPlayerCountry>caf\xe9</strPlayerCountry></ThePlayerData>";
    // Enciphered properly, so deciphering succeeds and the refusal has to come from the encoding
    // check.
    EXPECT_FALSE(ThePlayerData::FromSaveFileText(TheEncryptionManager::EncryptData(latin1), &error));
    EXPECT_EQ(error, "the deciphered text is not UTF-8");
}

}  // namespace
