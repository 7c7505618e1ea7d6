#include "xml_part.h"

#include <algorithm>
#include <string_view>

#include "document_error.h"

namespace akkharin::document {

namespace {

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata |
                                   pugi::parse_declaration | pugi::parse_doctype |
                                   pugi::parse_comments | pugi::parse_pi;

std::size_t LineAt(const std::string& bytes, std::ptrdiff_t offset) {
    const auto end = bytes.begin() + std::clamp<std::ptrdiff_t>(offset, 0, bytes.size());
    return static_cast<std::size_t>(std::count(bytes.begin(), end, '\n')) + 1;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        return lower(x) == lower(y);
    });
}

// UTF-16 and UTF-32 show themselves by a byte-order mark or by zero bytes around the first '<'.
bool LooksWide(const std::string& bytes) {
    const std::string_view start = std::string_view(bytes).substr(0, 4);
    return start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF") ||
           start.find('\0') != std::string_view::npos;
}

// Where the root element starts: past the declaration, comments and processing instructions.
std::size_t RootStart(const std::string& bytes) {
    std::size_t at = bytes.find('<');
    while (at != std::string::npos && at + 1 < bytes.size()) {
        std::string_view close;
        if (bytes[at + 1] == '?') {
            close = "?>";
        } else if (bytes.compare(at, 4, "<!--") == 0) {
            close = "-->";
        } else {
            return at;
        }
        const std::size_t end = bytes.find(close, at);
        if (end == std::string::npos) {
            break;
        }
        at = bytes.find('<', end + close.size());
    }
    return 0;
}

class StringWriter : public pugi::xml_writer {
  public:
    explicit StringWriter(std::string& out) : m_out(out) {}
    void write(const void* data, size_t size) override {
        m_out.append(static_cast<const char*>(data), size);
    }

  private:
    std::string& m_out;
};

}  // namespace

XmlPart::XmlPart(std::string name, const std::string& bytes) : m_name(std::move(name)) {
    if (LooksWide(bytes)) {
        throw DocumentError("cannot be read: " + m_name + " is not in UTF-8");
    }
    const pugi::xml_parse_result result =
        m_document.load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_utf8);
    if (!result) {
        throw DocumentError("cannot be read: " + m_name + ", line " +
                            std::to_string(LineAt(bytes, result.offset)) +
                            ", is not well-formed XML: " + result.description());
    }
    for (pugi::xml_node node = m_document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_doctype) {
            throw DocumentError("is refused: " + m_name + ", line " +
                                std::to_string(LineAt(bytes, node.offset_debug())) +
                                ", has a DOCTYPE, which may declare entities; a word processor "
                                "never writes one");
        }
        if (node.type() == pugi::node_declaration) {
            const std::string_view encoding = node.attribute("encoding").value();
            if (!encoding.empty() && !EqualIgnoringCase(encoding, "UTF-8")) {
                throw DocumentError("cannot be read: " + m_name + " is in " +
                                    std::string(encoding) + ", not UTF-8");
            }
        }
    }
    if (!root()) {
        throw DocumentError("cannot be read: " + m_name + " has no root element");
    }
    m_prolog = bytes.substr(0, RootStart(bytes));
}

std::string XmlPart::Serialize() const {
    std::string out = m_prolog;
    StringWriter writer(out);
    for (pugi::xml_node node = root(); node; node = node.next_sibling()) {
        node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    }
    return out;
}

std::optional<std::string> NamespacePrefix(pugi::xml_node root,
                                           std::initializer_list<std::string_view> uris) {
    for (const pugi::xml_attribute attribute : root.attributes()) {
        const std::string_view name = attribute.name();
        if (std::ranges::find(uris, std::string_view(attribute.value())) == uris.end()) {
            continue;
        }
        if (name == "xmlns") {
            return std::string();
        }
        if (name.starts_with("xmlns:")) {
            return std::string(name.substr(6)) + ":";
        }
    }
    return std::nullopt;
}

}  // namespace akkharin::document
