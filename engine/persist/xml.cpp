#include "engine/persist/xml.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstring>

namespace eng {
namespace {

pugi::xml_node nodeOf(void* p) {
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(p));
}

}  // namespace

// The writer puts the text together itself, in the form pugixml's indented output has (the form
// of the files already written): building a document of nodes only to print it took most of a
// save's time.
struct XmlWriter::Impl {
    std::string out;
    struct Open {
        std::string name;
        bool startTagOpen;  // "<name attr=..." written, its ">" not yet
    };
    std::vector<Open> open;  // root first

    void indent(size_t depth) { out.append(2 * depth, ' '); }
    // Closes the start tag of the element now open, as it gets its first child.
    void enterOpen() {
        Open& o = open.back();
        if (o.startTagOpen) {
            out += ">\n";
            o.startTagOpen = false;
        }
    }
    // Text and attribute values as pugixml escapes them; a NUL ends the text, as it does there.
    void escaped(std::string_view text, bool attribute) {
        for (char ch : text) {
            const auto c = static_cast<unsigned char>(ch);
            if (c == 0) return;
            switch (c) {
                case '&':
                    out += "&amp;";
                    break;
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    if (attribute)
                        out += '>';
                    else
                        out += "&gt;";
                    break;
                case '"':
                    if (attribute)
                        out += "&quot;";
                    else
                        out += '"';
                    break;
                default:
                    if (c < 32 && (attribute || (c != '\t' && c != '\n' && c != '\r'))) {
                        out += "&#";
                        out += static_cast<char>('0' + c / 10);
                        out += static_cast<char>('0' + c % 10);
                        out += ';';
                    } else {
                        out += ch;
                    }
            }
        }
    }
};

XmlWriter::XmlWriter(const char* rootName) : impl_(std::make_unique<Impl>()) {
    impl_->out.reserve(4096);
    impl_->out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<";
    impl_->out += rootName;
    impl_->open.push_back({rootName, true});
}

XmlWriter::~XmlWriter() = default;

void XmlWriter::attribute(const char* name, std::string_view value) {
    if (!impl_->open.back().startTagOpen) return;  // only before the element's first child
    impl_->out += ' ';
    impl_->out += name;
    impl_->out += "=\"";
    impl_->escaped(value, true);
    impl_->out += '"';
}

void XmlWriter::element(const char* name, std::string_view text) {
    // Only a text that is not empty is written between tags (even if a NUL ends it at once);
    // otherwise `<name />`.
    if (text.empty()) {
        emptyElement(name);
        return;
    }
    impl_->enterOpen();
    impl_->indent(impl_->open.size());
    impl_->out += '<';
    impl_->out += name;
    impl_->out += '>';
    impl_->escaped(text, false);
    impl_->out += "</";
    impl_->out += name;
    impl_->out += ">\n";
}

void XmlWriter::emptyElement(const char* name) {
    impl_->enterOpen();
    impl_->indent(impl_->open.size());
    impl_->out += '<';
    impl_->out += name;
    impl_->out += " />\n";
}

void XmlWriter::begin(const char* name) {
    impl_->enterOpen();
    impl_->indent(impl_->open.size());
    impl_->out += '<';
    impl_->out += name;
    impl_->open.push_back({name, true});
}

void XmlWriter::end() {
    if (impl_->open.size() <= 1) return;
    const Impl::Open o = impl_->open.back();
    impl_->open.pop_back();
    if (o.startTagOpen) {
        impl_->out += " />\n";
        return;
    }
    impl_->indent(impl_->open.size());
    impl_->out += "</";
    impl_->out += o.name;
    impl_->out += ">\n";
}

std::string XmlWriter::str() const {
    std::string s = impl_->out;
    // Whatever is still open is closed, the root last.
    for (size_t i = impl_->open.size(); i-- > 0;) {
        const Impl::Open& o = impl_->open[i];
        if (o.startTagOpen) {
            s += " />\n";
        } else {
            s.append(2 * i, ' ');
            s += "</";
            s += o.name;
            s += ">\n";
        }
    }
    s.pop_back();  // no line break after the last line
    return s;
}

std::string_view XmlElement::name() const {
    return node_ ? nodeOf(node_).name() : "";
}

bool XmlElement::is(const char* name) const {
    if (!node_) return false;
    // Names are short: a loop here beats a call into the C library for each element.
    const char* n = nodeOf(node_).name();
    while (*n && *n == *name) ++n, ++name;
    return *n == *name;
}

const char* XmlElement::attribute(const char* name) const {
    if (!node_) return nullptr;
    pugi::xml_attribute a = nodeOf(node_).attribute(name);
    return a ? a.value() : nullptr;
}

bool XmlElement::text(std::string& out) const {
    out.clear();
    if (!node_) return false;
    pugi::xml_node first = nodeOf(node_).first_child();
    if (!first) return true;
    // The usual case, one text node, without walking the children.
    if (first.type() == pugi::node_pcdata && !first.next_sibling()) {
        out.assign(first.value());
        return true;
    }
    for (pugi::xml_node c = first; c; c = c.next_sibling()) {
        switch (c.type()) {
            case pugi::node_pcdata:
            case pugi::node_cdata:
                out += c.value();
                break;
            case pugi::node_element:
                return false;
            default:
                break;
        }
    }
    return true;
}

XmlElement XmlElement::firstChild() const {
    if (!node_) return {};
    for (pugi::xml_node c = nodeOf(node_).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return XmlElement(c.internal_object());
    return {};
}

XmlElement XmlElement::nextSibling() const {
    if (!node_) return {};
    for (pugi::xml_node c = nodeOf(node_).next_sibling(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return XmlElement(c.internal_object());
    return {};
}

struct XmlDocument::Impl {
    pugi::xml_document doc;
    pugi::xml_node root;
};

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;

bool XmlDocument::parse(std::string_view utf8, std::string* error) {
    auto say = [&](std::string why) {
        if (error) *error = std::move(why);
        impl_->root = pugi::xml_node();
        return false;
    };
    // Whitespace-only text is kept where it is an element's only content, so "  " reads back as written.
    // Fragment mode keeps text outside the root, so that it can be refused below.
    const unsigned flags = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_fragment;
    pugi::xml_parse_result r = impl_->doc.load_buffer(utf8.data(), utf8.size(), flags, pugi::encoding_utf8);
    if (!r)
        return say(std::string("not a valid XML document (") + r.description() + " at byte " +
                   std::to_string(r.offset) + ")");
    pugi::xml_node root;
    for (pugi::xml_node c = impl_->doc.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) {
            if (root) return say("the document has more than one root element");
            root = c;
        } else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            const char* v = c.value();
            if (v[std::strspn(v, " \t\r\n")] != '\0')
                return say("the document has text outside its root element");
        }
    }
    if (!root) return say("the document has no root element");
    impl_->root = root;
    return true;
}

XmlElement XmlDocument::root() const {
    return impl_->root ? XmlElement(impl_->root.internal_object()) : XmlElement();
}

bool IsValidUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* e = p + s.size();
    while (p < e) {
        // Eight ASCII bytes at a time: most of a save document is ASCII.
        if (e - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int n;
        unsigned cp;
        if (c >= 0xC2 && c <= 0xDF)
            n = 1, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF)
            n = 2, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4)
            n = 3, cp = c & 0x07;
        else
            return false;
        if (e - p <= n) return false;
        for (int i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += n + 1;
    }
    return true;
}

}  // namespace eng
