#pragma once
// A small XML document API over pugixml, enough for the save file: a writer that produces the
// indented form of the platform's object serializer, and a read-only view of a parsed document.
// Game code sees only these types, never pugixml's.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

// Builds a document: declaration `<?xml version="1.0" encoding="utf-8"?>`, one root element with its
// attributes, nested elements indented by two spaces per level, an empty element as `<Name />`, text
// escaped as XML requires. Lines end with "\n"; the last line has no line break.
class XmlWriter {
  public:
    explicit XmlWriter(const char* rootName);
    ~XmlWriter();
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    // Names are NUL-terminated (they are literals in practice); texts may hold anything.
    void attribute(const char* name, std::string_view value);  // on the element now open
    void element(const char* name, std::string_view text);     // a leaf; empty text -> <name />
    void emptyElement(const char* name);
    void begin(const char* name);  // opens a child of the element now open
    void end();                    // closes it
    std::string str() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A read-only element of an XmlDocument; valid while the document lives.
class XmlElement {
  public:
    XmlElement() = default;
    explicit operator bool() const { return node_ != nullptr; }
    std::string_view name() const;
    // Whether the element is named `name` (cheaper than comparing name()).
    bool is(const char* name) const;
    // The attribute's value, or nullptr when it has none.
    const char* attribute(const char* name) const;
    // The element's text (its text and CDATA children joined). False when it has element children,
    // which a leaf value must not have.
    bool text(std::string& out) const;
    // Element children, in document order.
    XmlElement firstChild() const;
    XmlElement nextSibling() const;

    // Iterates the element children: for (eng::XmlElement c : e.children()) ...
    class Children;
    Children children() const;

  private:
    friend class XmlDocument;
    explicit XmlElement(void* node) : node_(node) {}
    void* node_ = nullptr;  // pugi::xml_node_struct*
};

class XmlElement::Children {
  public:
    class Iterator {
      public:
        explicit Iterator(XmlElement e) : e_(e) {}
        XmlElement operator*() const { return e_; }
        Iterator& operator++() {
            e_ = e_.nextSibling();
            return *this;
        }
        bool operator!=(const Iterator& o) const { return e_.node_ != o.e_.node_; }

      private:
        XmlElement e_;
    };
    explicit Children(XmlElement first) : first_(first) {}
    Iterator begin() const { return Iterator(first_); }
    Iterator end() const { return Iterator(XmlElement()); }

  private:
    XmlElement first_;
};

inline XmlElement::Children XmlElement::children() const {
    return Children(firstChild());
}

class XmlDocument {
  public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Parses UTF-8 text. Refuses malformed XML and a document without exactly one root element or
    // with text outside it; `error` then says why and where (never quoting the text). DTDs are not
    // expanded.
    bool parse(std::string_view utf8, std::string* error = nullptr);
    XmlElement root() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Whether `s` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view s);

}  // namespace eng
