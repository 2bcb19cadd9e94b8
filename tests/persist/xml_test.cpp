/*
 * Checks the XML writer's exact output, the reader's view of a document, and the UTF-8 check. The
 * writer is compared byte by byte, since files already written must keep the same layout and
 * escapes. Its output also goes back through XmlDocument, which ties the two halves together. The
 * reader is then tested on text the writer would not produce: comments, CDATA, broken markup and
 * entity declarations.
 */
#include "engine/persist/xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The constructor opens the root, begin and end nest by two spaces a level, and str() supplies the
// root's closing tag. An element with empty text comes out just like emptyElement, and no line
// break follows the last tag.
TEST(XmlWriter, WritesTheSerializerLayout) {
    eng::XmlWriter w("Root");
    w.attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    w.attribute("xmlns:xsd", "http://www.w3.org/2001/XMLSchema");
    w.element("Number", "-12");
    w.element("Empty", "");
    w.emptyElement("EmptyList");
    w.begin("List");
    w.element("string", "a");
    w.element("string", "");
    w.begin("Deeper");
    w.element("boolean", "true");
    // Closes Deeper; the next call closes List, so that After lands directly under the root again.
    w.end();
    w.end();
    w.element("After", "x");
    EXPECT_EQ(w.str(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
              "  <Number>-12</Number>\n"
              "  <Empty />\n"
              "  <EmptyList />\n"
              "  <List>\n"
              "    <string>a</string>\n"
              "    <string />\n"
              "    <Deeper>\n"
              "      <boolean>true</boolean>\n"
              "    </Deeper>\n"
              "  </List>\n"
              "  <After>x</After>\n"
              "</Root>");
}

TEST(XmlWriter, EscapesTextAndReadsItBack) {
    const std::vector<std::string> texts = {
        "a<b>&c", "\"quoted\" 'single'", "  padded  ", "caf\xc3\xa9 \xe2\x82\xac", "]]>", "&amp; stays text"};
    eng::XmlWriter w("R");
    // One element for each text, in order, so the position of a child in the document is its index
    // in texts.
    for (const auto& t : texts) w.element("s", t);
    const std::string xml = w.str();
    EXPECT_NE(xml.find("a&lt;b&gt;&amp;c"), std::string::npos) << xml;
    eng::XmlDocument doc;
    ASSERT_TRUE(doc.parse(xml));
    size_t i = 0;
    std::string text;
    for (eng::XmlElement e : doc.root().children()) {
        // Guards the index before texts[i] is read, in case the document holds more children than
        // were written.
        ASSERT_LT(i, texts.size());
        ASSERT_TRUE(e.text(text));
        EXPECT_EQ(text, texts[i]) << i;
        ++i;
    }
    // Without this count, a document with too few children would pass the loop unnoticed.
    EXPECT_EQ(i, texts.size());
}

// The bytes the files written so far hold for each kind of character, in text and in attributes.
TEST(XmlWriter, EscapesAsTheFilesAlreadyWrittenDo) {
    // Text and attributes differ: '>' is escaped only in text, double quotes only in attributes.
    // Tab, line feed and carriage return stay raw in text but become references in attributes.
    // Other control bytes become decimal references of at least two digits, so 0x01 gives &#01;. A
    // NUL ends the value: "cut\0here" is written as "cut".
    const struct {
        std::string in, text, attribute;
    } cases[] = {
        {"a<b>&c", "a&lt;b&gt;&amp;c", "a&lt;b>&amp;c"},
        {"\"q\" 's'", "\"q\" 's'", "&quot;q&quot; 's'"},
        {"tab\tline\ncr\r", "tab\tline\ncr\r", "tab&#09;line&#10;cr&#13;"},
        {std::string("\x01\x1f", 2), "&#01;&#31;", "&#01;&#31;"},
        {std::string("cut\0here", 8), "cut", "cut"},
    };
    for (const auto& c : cases) {
        eng::XmlWriter w("R");
        w.attribute("a", c.in);
        w.element("t", c.in);
        // The same input is written as attribute and as text, and the whole document is compared,
        // so a stray byte between them shows up too.
        EXPECT_EQ(w.str(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<R a=\"" + c.attribute +
                               "\">\n  <t>" + c.text + "</t>\n</R>")
            << testing::PrintToString(c.in);
    }
    eng::XmlWriter bare("R");
    // With no attribute and no child, the root itself closes as an empty element.
    EXPECT_EQ(bare.str(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<R />");
}

TEST(XmlDocument, ReadsElementsAttributesAndText) {
    eng::XmlDocument doc;
    ASSERT_TRUE(
        doc.parse("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<R a=\"1\">\n  <x>one</x>\n  <!-- note -->"
                  "<y><![CDATA[two<]]>&lt;</y>\n  <z><w /></z>\n  <e />\n</R>"));
    eng::XmlElement root = doc.root();
    ASSERT_TRUE(root);
    EXPECT_EQ(root.name(), "R");
    EXPECT_STREQ(root.attribute("a"), "1");
    // A missing attribute is a null pointer and not an empty string, so it needs a check before
    // use.
    EXPECT_EQ(root.attribute("b"), nullptr);
    std::vector<std::string> names, texts;
    std::string text;
    for (eng::XmlElement e : root.children()) {
        names.emplace_back(e.name());
        // text() fails for z, which holds a child element, but succeeds with an empty string for
        // e. For y it joins the CDATA part "two<" and the escaped "<" into "two<<".
        texts.push_back(e.text(text) ? text : "<elements>");
    }
    // The comment and the line breaks between the elements do not appear as children.
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "z", "e"}));
    EXPECT_EQ(texts, (std::vector<std::string>{"one", "two<<", "<elements>", ""}));
}

// The blanks in s are its content and must survive, while blanks between elements are mere
// indentation.
TEST(XmlDocument, KeepsWhitespaceThatIsAnElementsWholeText) {
    eng::XmlDocument doc;
    ASSERT_TRUE(doc.parse("<R><s>   </s></R>"));
    std::string text;
    ASSERT_TRUE(doc.root().firstChild().text(text));
    EXPECT_EQ(text, "   ");
}

// Blank input, plain text, unclosed or mismatched tags, a second root, and text before or after
// the root are each refused. A refusal fills the error string and leaves a root that tests false.
TEST(XmlDocument, RefusesWhatIsNotOneWellFormedDocument) {
    const char* bad[] = {"", "   \n", "not xml", "<R>", "<R></S>", "<R/><R/>", "<R/>trailing", "leading<R/>"};
    for (const char* text : bad) {
        eng::XmlDocument doc;
        std::string error;
        EXPECT_FALSE(doc.parse(text, &error)) << "accepted: " << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_FALSE(doc.root()) << text;
    }
}

TEST(XmlDocument, DoesNotExpandEntitiesOfADoctype) {
    // A "billion laughs" document must not grow: the entity stays unexpanded.
    eng::XmlDocument doc;
    const char* text =
        "<!DOCTYPE R [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><R>&b;</R>";
    // Refusing the document is as good as leaving the entity alone, so the size matters only if it
    // parses.
    if (doc.parse(text)) {
        std::string t;
        doc.root().text(t);
        // Fully expanded, b would be ten times ten characters, 100 in all; the bare reference
        // "&b;" is 3.
        EXPECT_LT(t.size(), 10u);
    }
}

struct Utf8Case {
    std::string text;
    bool valid;
};

// F4 8F BF BF is U+10FFFF, the last code point, and F4 90 80 80 would be the next one. C0 AF and
// E0 80 AF are longer spellings of '/', which fits in one byte. ED A0 80 would be U+D800. In the
// last case a lead byte is followed by '(' where a continuation byte has to stand.
TEST(Utf8, AcceptsWellFormedTextOnly) {
    const Utf8Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"\xc3\xa9", true},
        {"\xe2\x82\xac", true},
        {"\xf0\x9f\x91\xbb", true},
        {"\xf4\x8f\xbf\xbf", true},
        {"\xc3", false},              // cut short
        {"\xe2\x82", false},          // cut short
        {"\x80", false},              // a lone continuation byte
        {"\xc0\xaf", false},          // overlong
        {"\xe0\x80\xaf", false},      // overlong
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // past U+10FFFF
        {"\xff", false},
        {"a\xc3(b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eng::IsValidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
}

}  // namespace
