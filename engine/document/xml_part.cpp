#include "xml_part.h"

#include <expat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string_view>

#include "akkharin/ascii.h"
#include "document_error.h"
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

// Where the DOCTYPE ends that starts at at, which has no internal subset: at the first '>' that
// is not in its public or system literal.
std::size_t DoctypeEnd(const std::string& bytes, std::size_t at) {
    char quote = 0;
    for (; at < bytes.size(); ++at) {
        if (quote != 0) {
            quote = bytes[at] == quote ? 0 : quote;
        } else if (bytes[at] == '"' || bytes[at] == '\'') {
            quote = bytes[at];
        } else if (bytes[at] == '>') {
            return at + 1;
        }
    }
    return std::string::npos;
}

// What comes before the root element: the declaration, comments, processing instructions and a
// DOCTYPE that declares nothing, which is where the root element starts.
struct Prolog {
    std::size_t rootStart = 0;
    std::size_t doctypeStart = std::string::npos;
    std::size_t doctypeEnd = std::string::npos;
};

Prolog PrologOf(const std::string& bytes) {
    Prolog prolog;
    std::size_t at = bytes.find('<');
    while (at != std::string::npos && at + 1 < bytes.size()) {
        std::size_t end = std::string::npos;
        if (bytes[at + 1] == '?') {
            end = bytes.find("?>", at);
            end = end == std::string::npos ? end : end + 2;
        } else if (bytes.compare(at, 4, "<!--") == 0) {
            end = bytes.find("-->", at);
            end = end == std::string::npos ? end : end + 3;
        } else if (bytes.compare(at, 9, "<!DOCTYPE") == 0) {
            end = DoctypeEnd(bytes, at);
            prolog.doctypeStart = at;
            prolog.doctypeEnd = end;
        } else {
            prolog.rootStart = at;
            return prolog;
        }
        if (end == std::string::npos) {
            break;
        }
        at = bytes.find('<', end);
    }
    return prolog;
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

// What the handlers found that refuses the part, beyond expat's own errors. A handler cannot
// throw through expat, so it stops the parser and says why here.
struct WellFormedness {
    XML_Parser parser = nullptr;
    const std::string* name = nullptr;
    std::string refusal;
    bool doctype = false;  // one that declares nothing

    void Refuse(std::string why) {
        refusal = std::move(why);
        XML_StopParser(parser, XML_FALSE);
    }
    std::string Where() const {
        return *name + ", line " + std::to_string(XML_GetCurrentLineNumber(parser));
    }
};

// Which encodings a part may be in: UTF-8 for a part that is edited, which pugixml reads as UTF-8,
// and any that expat knows for one that is only copied (Word writes some custom XML in UTF-16).
enum class Encodings { utf8, any };

void ParseAll(XML_Parser parser, WellFormedness& state, const std::string& bytes,
              Encodings encodings) {
    constexpr std::size_t kPiece = 1 << 20;
    std::size_t at = 0;
    do {
        const std::size_t length = std::min(kPiece, bytes.size() - at);
        const bool last = at + length == bytes.size();
        if (XML_Parse(parser, bytes.data() + at, static_cast<int>(length), last) != XML_STATUS_OK) {
            if (!state.refusal.empty()) {
                throw DocumentError(state.refusal);
            }
            const XML_Error error = XML_GetErrorCode(parser);
            if (error == XML_ERROR_NO_MEMORY) {
                throw std::bad_alloc();
            }
            // An encoding that expat does not read, which other readers may; the part is copied
            // as it is.
            if (encodings == Encodings::any &&
                (error == XML_ERROR_UNKNOWN_ENCODING || error == XML_ERROR_INCORRECT_ENCODING)) {
                return;
            }
            throw DocumentError(
                ErrorKind::damagedDocument,
                "cannot be read: " + state.Where() +
                    ", is not well-formed XML: " + XML_ErrorString(error),
                ErrorPlace::InPart(*state.name,
                                   static_cast<std::size_t>(XML_GetCurrentLineNumber(parser))));
        }
        at += length;
    } while (at < bytes.size());
}

// pugixml makes something of nearly any XML (an undeclared entity becomes text, a reference to a
// surrogate or a byte that is not UTF-8 becomes U+FFFD), which would be written back changed. So
// expat, which conforms to XML 1.0, reads every part first and refuses what is not well formed;
// it only checks, building nothing, and in pieces, so that it needs little memory of its own.
// A DOCTYPE whose internal subset may declare entities is refused outright; one that declares
// nothing (OpenOffice.org 2 wrote one, with a public identifier, in its manifest) changes nothing
// in the part, and the part is checked once more without it, for with a DOCTYPE that names an
// external subset expat lets an undeclared entity pass, taking it to be declared there.
void CheckWellFormed(const std::string& name, const std::string& bytes, Encodings encodings,
                     bool withoutDoctype) {
    UniqueExpatParser parser(XML_ParserCreate(encodings == Encodings::utf8 ? "UTF-8" : nullptr));
    if (!parser) {
        throw std::bad_alloc();
    }
    WellFormedness state;
    state.parser = parser.get();
    state.name = &name;
    XML_SetUserData(parser.get(), &state);
    XML_SetStartDoctypeDeclHandler(parser.get(), [](void* data, const XML_Char*, const XML_Char*,
                                                    const XML_Char*, int internalSubset) {
        auto& self = *static_cast<WellFormedness*>(data);
        if (internalSubset) {
            self.Refuse("is refused: " + self.Where() +
                        ", has a DOCTYPE with declarations of its own, which may declare "
                        "entities; a word processor never writes one");
        }
        self.doctype = true;
    });
    XML_SetSkippedEntityHandler(parser.get(), [](void* data, const XML_Char*, int) {
        auto& self = *static_cast<WellFormedness*>(data);
        self.Refuse("cannot be read: " + self.Where() +
                    ", is not well-formed XML: undefined entity");
    });
    if (encodings == Encodings::utf8) {
        XML_SetXmlDeclHandler(parser.get(), [](void* data, const XML_Char*,
                                               const XML_Char* encoding, int) {
            auto& self = *static_cast<WellFormedness*>(data);
            if (encoding && !EqualIgnoringAsciiCase(encoding, "UTF-8")) {
                self.Refuse("cannot be read: " + *self.name + " is in " + encoding + ", not UTF-8");
            }
        });
    }
    ParseAll(parser.get(), state, bytes, encodings);
    if (state.doctype && !withoutDoctype) {
        const Prolog prolog = PrologOf(bytes);
        std::string blanked = bytes;
        for (std::size_t i = prolog.doctypeStart; i < std::min(prolog.doctypeEnd, bytes.size());
             ++i) {
            blanked[i] = blanked[i] == '\n' ? '\n' : ' ';  // so that lines keep their numbers
        }
        CheckWellFormed(name, blanked, encodings, true);
    }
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

void CheckXml(const std::string& name, const std::string& bytes) {
    if (LooksWide(bytes)) {
        throw DocumentError("cannot be read: " + name + " is not in UTF-8");
    }
    CheckWellFormed(name, bytes, Encodings::utf8, false);
}

void CheckCopiedXml(const std::string& name, const std::string& bytes) {
    CheckWellFormed(name, bytes, Encodings::any, false);
}

XmlPart::XmlPart(std::string name, std::string bytes) : m_name(std::move(name)) {
    CheckXml(m_name, bytes);
    m_prolog = bytes.substr(0, PrologOf(bytes).rootStart);
    // Parsed where it lies, so that the part's bytes are held once, beside the document.
    m_source = std::move(bytes);
    const pugi::xml_parse_result result = m_document.load_buffer_inplace(
        m_source.data(), m_source.size(), kParseOptions, pugi::encoding_utf8);
    XmlMemoryBudget::Check(m_name);
    if (!result) {
        const std::size_t line = LineAt(m_source, result.offset);
        throw DocumentError(ErrorKind::damagedDocument,
                            "cannot be read: " + m_name + ", line " + std::to_string(line) +
                                ", is not well-formed XML: " + result.description(),
                            ErrorPlace::InPart(m_name, line));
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
