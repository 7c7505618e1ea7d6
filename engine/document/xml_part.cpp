#include "xml_part.h"

#include <expat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string_view>

#include "document_error.h"
#include "text/ascii.h"
#include "unique_resource.h"

namespace akkharin::document {

namespace {

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata |
                                   pugi::parse_declaration | pugi::parse_doctype |
                                   pugi::parse_comments | pugi::parse_pi;

std::size_t LineAt(const std::string& bytes, std::ptrdiff_t offset) {
    const auto end = bytes.begin() + std::clamp<std::ptrdiff_t>(offset, 0, bytes.size());
    return static_cast<std::size_t>(std::count(bytes.begin(), end, '\n')) + 1;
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

// The budget of the trees of the document being converted; pugixml allocates through these.
struct TreeMemory {
    std::size_t budget = SIZE_MAX;
    std::size_t used = 0;  // everything pugixml has been given, freed or not
    bool exhausted = false;
};
TreeMemory treeMemory;

void* AllocateTreeMemory(std::size_t size) {
    if (size > treeMemory.budget - treeMemory.used) {
        treeMemory.exhausted = true;
        return nullptr;
    }
    treeMemory.used += size;
    return std::malloc(size);
}

void FreeTreeMemory(void* memory) {
    std::free(memory);
}

struct FreeExpatParser {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using UniqueExpatParser = UniqueResource<XML_Parser, FreeExpatParser, nullptr>;

// Left to the checks after pugixml has parsed the part, which say what is wrong in words of their
// own: a DOCTYPE, and a declaration of another encoding than UTF-8.
struct WellFormedness {
    XML_Parser parser = nullptr;
    bool leftToLaterChecks = false;

    void Stop() {
        leftToLaterChecks = true;
        XML_StopParser(parser, XML_FALSE);
    }
};

// pugixml makes something of nearly any XML (an undeclared entity becomes text, a reference to a
// surrogate or a byte that is not UTF-8 becomes U+FFFD), which would be written back changed. So
// expat, which conforms to XML 1.0, reads every part first and refuses what is not well formed;
// it only checks, building nothing, and in pieces, so that it needs little memory of its own.
void CheckWellFormed(const std::string& name, const std::string& bytes) {
    UniqueExpatParser parser(XML_ParserCreate("UTF-8"));
    if (!parser) {
        throw std::bad_alloc();
    }
    WellFormedness state{parser.get()};
    XML_SetUserData(parser.get(), &state);
    XML_SetStartDoctypeDeclHandler(
        parser.get(), [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
            static_cast<WellFormedness*>(data)->Stop();
        });
    XML_SetXmlDeclHandler(parser.get(),
                          [](void* data, const XML_Char*, const XML_Char* encoding, int) {
                              if (encoding && !EqualIgnoringAsciiCase(encoding, "UTF-8")) {
                                  static_cast<WellFormedness*>(data)->Stop();
                              }
                          });
    constexpr std::size_t kPiece = 1 << 20;
    std::size_t at = 0;
    do {
        const std::size_t length = std::min(kPiece, bytes.size() - at);
        const bool last = at + length == bytes.size();
        if (XML_Parse(parser.get(), bytes.data() + at, static_cast<int>(length), last) !=
            XML_STATUS_OK) {
            if (state.leftToLaterChecks) {
                return;
            }
            if (XML_GetErrorCode(parser.get()) == XML_ERROR_NO_MEMORY) {
                throw std::bad_alloc();
            }
            throw DocumentError(
                "cannot be read: " + name + ", line " +
                std::to_string(XML_GetCurrentLineNumber(parser.get())) +
                ", is not well-formed XML: " + XML_ErrorString(XML_GetErrorCode(parser.get())));
        }
        at += length;
    } while (at < bytes.size());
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

XmlMemoryBudget::XmlMemoryBudget(std::size_t bytes) {
    pugi::set_memory_management_functions(AllocateTreeMemory, FreeTreeMemory);
    treeMemory = TreeMemory{bytes};
}

XmlMemoryBudget::~XmlMemoryBudget() {
    treeMemory = TreeMemory{};
}

void XmlMemoryBudget::Check(const std::string& part) {
    if (treeMemory.exhausted) {
        throw DocumentError("is refused: " + part + " would take more than " +
                            std::to_string(treeMemory.budget) +
                            " bytes of memory to edit, the most that a document's XML may take");
    }
}

void BudgetCharge::Add(std::size_t bytes, const std::string& part) {
    if (bytes > treeMemory.budget - treeMemory.used) {
        treeMemory.exhausted = true;
        XmlMemoryBudget::Check(part);
    }
    treeMemory.used += bytes;
    m_bytes += bytes;
}

void BudgetCharge::Release() {
    treeMemory.used -= std::min(m_bytes, treeMemory.used);
    m_bytes = 0;
}

XmlPart::XmlPart(std::string name, std::string bytes) : m_name(std::move(name)) {
    if (LooksWide(bytes)) {
        throw DocumentError("cannot be read: " + m_name + " is not in UTF-8");
    }
    CheckWellFormed(m_name, bytes);
    m_prolog = bytes.substr(0, RootStart(bytes));
    // Parsed where it lies, so that the part's bytes are held once, beside the document.
    m_source = std::move(bytes);
    const pugi::xml_parse_result result = m_document.load_buffer_inplace(
        m_source.data(), m_source.size(), kParseOptions, pugi::encoding_utf8);
    XmlMemoryBudget::Check(m_name);
    if (!result) {
        throw DocumentError("cannot be read: " + m_name + ", line " +
                            std::to_string(LineAt(m_source, result.offset)) +
                            ", is not well-formed XML: " + result.description());
    }
    for (pugi::xml_node node = m_document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_doctype) {
            throw DocumentError("is refused: " + m_name + ", line " +
                                std::to_string(LineAt(m_source, node.offset_debug())) +
                                ", has a DOCTYPE, which may declare entities; a word processor "
                                "never writes one");
        }
        if (node.type() == pugi::node_declaration) {
            const std::string_view encoding = node.attribute("encoding").value();
            if (!encoding.empty() && !EqualIgnoringAsciiCase(encoding, "UTF-8")) {
                throw DocumentError("cannot be read: " + m_name + " is in " +
                                    std::string(encoding) + ", not UTF-8");
            }
        }
    }
    if (!root()) {
        throw DocumentError("cannot be read: " + m_name + " has no root element");
    }
}

std::string XmlPart::Serialize() const {
    // An edit that was given no memory has left the tree short of what it was meant to be.
    XmlMemoryBudget::Check(m_name);
    std::string out = m_prolog;
    out.reserve(m_source.size() + m_source.size() / 8);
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
        if (std::find(std::begin(uris), std::end(uris), std::string_view(attribute.value())) ==
            uris.end()) {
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
