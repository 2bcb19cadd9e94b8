#include "engine/persist/xml.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstring>

namespace eng {
namespace {

struct StringSink : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

pugi::xml_node nodeOf(void* p) {
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(p));
}

}  // namespace

struct XmlWriter::Impl {
    pugi::xml_document doc;
    std::vector<pugi::xml_node> open;  // root first
};

XmlWriter::XmlWriter(const char* rootName) : impl_(std::make_unique<Impl>()) {
    pugi::xml_node decl = impl_->doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = impl_->doc.append_child(rootName);
    impl_->open.push_back(root);
}

XmlWriter::~XmlWriter() = default;

void XmlWriter::attribute(const char* name, std::string_view value) {
    impl_->open.back().append_attribute(name).set_value(value.data(), value.size());
}

void XmlWriter::element(const char* name, std::string_view text) {
    pugi::xml_node e = impl_->open.back().append_child(name);
    // Only a non-empty text gets a text node: that is what makes pugixml write `<name />`.
    if (!text.empty()) e.append_child(pugi::node_pcdata).set_value(text.data(), text.size());
}

void XmlWriter::emptyElement(const char* name) {
    impl_->open.back().append_child(name);
}

void XmlWriter::begin(const char* name) {
    impl_->open.push_back(impl_->open.back().append_child(name));
}

void XmlWriter::end() {
    if (impl_->open.size() > 1) impl_->open.pop_back();
}

std::string XmlWriter::str() const {
    StringSink sink;
    sink.out.reserve(4096);
    impl_->doc.save(sink, "  ", pugi::format_indent, pugi::encoding_utf8);
    if (!sink.out.empty() && sink.out.back() == '\n') sink.out.pop_back();
    return std::move(sink.out);
}

std::string_view XmlElement::name() const {
    return node_ ? nodeOf(node_).name() : "";
}

bool XmlElement::is(const char* name) const {
    return node_ && std::strcmp(nodeOf(node_).name(), name) == 0;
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
