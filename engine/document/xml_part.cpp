#include "xml_part.h"

#include <expat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// The budget of the XML of the document being converted; pugixml allocates through these, from
// the start of the program, so that every block it frees is one that AllocateTreeMemory gave.
struct TreeMemory {
    std::size_t budget = SIZE_MAX;
    std::size_t used = 0;  // what is held now
    bool exhausted = false;
};
TreeMemory treeMemory;

// Each block starts with its size, so that what is freed is given back to the budget.
constexpr std::size_t kBlockHeader = alignof(std::max_align_t);
static_assert(kBlockHeader >= sizeof(std::size_t));

void* AllocateTreeMemory(std::size_t size) {
    if (size > SIZE_MAX - kBlockHeader ||
        size + kBlockHeader > treeMemory.budget - std::min(treeMemory.used, treeMemory.budget)) {
        treeMemory.exhausted = true;
        return nullptr;
    }
    void* const block = std::malloc(size + kBlockHeader);
    if (!block) {
        return nullptr;
    }
    std::memcpy(block, &size, sizeof size);
    treeMemory.used += size + kBlockHeader;
    return static_cast<char*>(block) + kBlockHeader;
}

void FreeTreeMemory(void* memory) {
    if (!memory) {
        return;
    }
    char* const block = static_cast<char*>(memory) - kBlockHeader;
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    treeMemory.used -= std::min(size + kBlockHeader, treeMemory.used);
    std::free(block);
}

[[maybe_unused]] const bool kTreeMemoryInstalled = [] {
    pugi::set_memory_management_functions(AllocateTreeMemory, FreeTreeMemory);
    return true;
}();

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

// Where the root element ends, back from where what is not XML after it starts: before the
// spaces, comments and processing instructions between the two, which a tree would keep only in
// part.
std::size_t RootEnd(const std::string& bytes, std::size_t junk) {
    const std::string_view before = std::string_view(bytes).substr(0, junk);
    std::size_t end = junk;
    for (;;) {
        while (end > 0 && (before[end - 1] == ' ' || before[end - 1] == '\t' ||
                           before[end - 1] == '\r' || before[end - 1] == '\n')) {
            --end;
        }
        const std::string_view head = before.substr(0, end);
        std::size_t start = std::string_view::npos;
        if (head.ends_with("-->")) {
            start = head.rfind("<!--");
        } else if (head.ends_with("?>")) {
            start = head.rfind("<?");
        }
        if (start == std::string_view::npos) {
            return end;
        }
        end = start;
    }
}

// Returns where what follows the root element starts, which LibreOffice reads no further than,
// and which is kept as it is: the bytes' size when nothing does.
std::size_t ParseAll(XML_Parser parser, WellFormedness& state, const std::string& bytes,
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
            if (error == XML_ERROR_JUNK_AFTER_DOC_ELEMENT) {
                return RootEnd(bytes, static_cast<std::size_t>(XML_GetCurrentByteIndex(parser)));
            }
            // An encoding that expat does not read, which other readers may: the part is copied
            // as it is.
            if (encodings == Encodings::any &&
                (error == XML_ERROR_UNKNOWN_ENCODING || error == XML_ERROR_INCORRECT_ENCODING)) {
                return bytes.size();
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
    return bytes.size();
}

// pugixml makes something of nearly any XML (an undeclared entity becomes text, a reference to a
// surrogate or a byte that is not UTF-8 becomes U+FFFD), which would be written back changed. So
// expat, which conforms to XML 1.0, reads every part first and refuses what is not well formed;
// it only checks, building nothing, and in pieces, so that it needs little memory of its own.
// A DOCTYPE whose internal subset may declare entities is refused outright; one that declares
// nothing (OpenOffice.org 2 wrote one, with a public identifier, in its manifest) changes nothing
// in the part, and the part is checked once more without it, for with a DOCTYPE that names an
// external subset expat lets an undeclared entity pass, taking it to be declared there.
std::size_t CheckWellFormed(const std::string& name, const std::string& bytes, Encodings encodings,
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
    const std::size_t end = ParseAll(parser.get(), state, bytes, encodings);
    if (state.doctype && !withoutDoctype) {
        const Prolog prolog = PrologOf(bytes);
        std::string blanked = bytes;
        for (std::size_t i = prolog.doctypeStart; i < std::min(prolog.doctypeEnd, bytes.size());
             ++i) {
            blanked[i] = blanked[i] == '\n' ? '\n' : ' ';  // so that lines keep their numbers
        }
        CheckWellFormed(name, blanked, encodings, true);
    }
    return end;
}

// The prefix that an attribute of this name declares: "" for xmlns, "w" for xmlns:w; nothing for
// any other attribute.
std::optional<std::string_view> DeclaredPrefix(std::string_view name) {
    if (name == "xmlns") {
        return std::string_view();
    }
    if (name.starts_with("xmlns:")) {
        return name.substr(6);
    }
    return std::nullopt;
}

std::string_view PrefixOf(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

std::string Spelt(std::string_view prefix, std::string_view name) {
    const std::size_t colon = name.find(':');
    const std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
    return prefix.empty() ? std::string(local) : std::string(prefix) + ":" + std::string(local);
}

// How the names of one namespace that the root binds are to be spelt.
struct Spelling {
    std::vector<std::string> prefixes;  // that the root binds to it, in their order
    std::string element;
    std::optional<std::string> attribute;
};

// The namespaces in scope at a node, as the elements above it bind them.
class Scope {
  public:
    void Bind(std::string_view prefix, std::string_view uri) {
        m_bound[std::string(prefix)].emplace_back(uri);
        m_order.emplace_back(prefix);
    }
    std::size_t Mark() const { return m_order.size(); }
    void Unbind(std::size_t mark) {
        for (; m_order.size() > mark; m_order.pop_back()) {
            m_bound[m_order.back()].pop_back();
        }
    }
    std::string_view UriOf(std::string_view prefix) const {
        const auto found = m_bound.find(std::string(prefix));
        return found == m_bound.end() || found->second.empty() ? std::string_view()
                                                               : found->second.back();
    }

  private:
    std::unordered_map<std::string, std::vector<std::string>> m_bound;
    std::vector<std::string> m_order;
};

// The formats find a name by its spelling, with the prefix its root binds the namespace to. Where
// a part binds one namespace to several prefixes at its root (odftoolkit's test documents bind the
// text namespace to svante: before text:), or to another prefix further down, its names in that
// namespace are spelt with the prefix that most of them have among those the root binds (an
// attribute's never with none), and its declaration goes first on the root, where NamespacePrefix
// looks. A part that binds each namespace once, at its root, stays as it is.
class NamespaceSpeller {
  public:
    explicit NamespaceSpeller(pugi::xml_node root) : m_root(root) {}

    void Spell() {
        bool aliases = false;
        for (const pugi::xml_attribute attribute : m_root.attributes()) {
            if (const std::optional<std::string_view> prefix = DeclaredPrefix(attribute.name())) {
                Spelling& spelling = m_spellings[attribute.value()];
                spelling.prefixes.emplace_back(*prefix);
                aliases = aliases || spelling.prefixes.size() > 1;
                m_scope.Bind(*prefix, attribute.value());
            }
        }
        bool local = false;
        Count(m_root, local);
        VisitNodes(m_root, [&](pugi::xml_node node) {
            if (node.type() == pugi::node_element) {
                Count(node, local);
            }
            return true;
        });
        if (!aliases && !local) {
            return;
        }
        for (auto& [uri, spelling] : m_spellings) {
            Choose(spelling);
            PutFirst(uri, spelling);
        }
        Rename(m_root);
        WalkBelowRoot();
    }

  private:
    void Count(pugi::xml_node node, bool& local) {
        ++m_elementUses[std::string(PrefixOf(node.name()))];
        for (const pugi::xml_attribute attribute : node.attributes()) {
            if (DeclaredPrefix(attribute.name())) {
                local = local || node != m_root;
            } else if (const std::string_view prefix = PrefixOf(attribute.name());
                       !prefix.empty()) {
                ++m_attributeUses[std::string(prefix)];
            }
        }
    }

    static std::size_t UsesOf(const std::unordered_map<std::string, std::size_t>& uses,
                              const std::string& prefix) {
        const auto found = uses.find(prefix);
        return found == uses.end() ? 0 : found->second;
    }

    void Choose(Spelling& spelling) const {
        std::size_t most = 0;
        spelling.element = spelling.prefixes.front();
        for (const std::string& prefix : spelling.prefixes) {
            if (UsesOf(m_elementUses, prefix) > most) {
                most = UsesOf(m_elementUses, prefix);
                spelling.element = prefix;
            }
        }
        if (!spelling.element.empty()) {
            spelling.attribute = spelling.element;
            return;
        }
        most = 0;
        for (const std::string& prefix : spelling.prefixes) {
            if (!prefix.empty() &&
                (!spelling.attribute || UsesOf(m_attributeUses, prefix) > most)) {
                most = UsesOf(m_attributeUses, prefix);
                spelling.attribute = prefix;
            }
        }
    }

    // The declarations of the chosen prefixes move in front of the namespace's others.
    void PutFirst(const std::string& uri, const Spelling& spelling) {
        if (spelling.prefixes.size() < 2) {
            return;
        }
        std::vector<std::string> chosen;
        if (spelling.attribute && *spelling.attribute != spelling.element) {
            chosen.push_back(*spelling.attribute);
        }
        chosen.push_back(spelling.element);
        for (const std::string& prefix : chosen) {
            pugi::xml_attribute first;
            for (const pugi::xml_attribute attribute : m_root.attributes()) {
                if (DeclaredPrefix(attribute.name()) && uri == attribute.value()) {
                    first = attribute;
                    break;
                }
            }
            const std::string name = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
            const pugi::xml_attribute declaration = m_root.attribute(name.c_str());
            if (declaration == first) {
                continue;
            }
            m_root.insert_attribute_before(name.c_str(), first) = uri.c_str();
            m_root.remove_attribute(declaration);
        }
    }

    const Spelling* SpellingOf(std::string_view prefix) const {
        const auto found = m_spellings.find(std::string(m_scope.UriOf(prefix)));
        return found == m_spellings.end() ? nullptr : &found->second;
    }

    void Rename(pugi::xml_node element) {
        const std::string_view prefix = PrefixOf(element.name());
        if (const Spelling* spelling = SpellingOf(prefix);
            spelling && prefix != spelling->element &&
            m_scope.UriOf(spelling->element) == m_scope.UriOf(prefix)) {
            element.set_name(Spelt(spelling->element, element.name()).c_str());
        }
        for (pugi::xml_attribute attribute : element.attributes()) {
            const std::string_view name = attribute.name();
            const std::string_view attributePrefix = PrefixOf(name);
            if (attributePrefix.empty() || DeclaredPrefix(name)) {
                continue;
            }
            const Spelling* spelling = SpellingOf(attributePrefix);
            if (!spelling || !spelling->attribute || attributePrefix == *spelling->attribute ||
                m_scope.UriOf(*spelling->attribute) != m_scope.UriOf(attributePrefix)) {
                continue;
            }
            const std::string spelt = Spelt(*spelling->attribute, name);
            if (!element.attribute(spelt.c_str())) {
                attribute.set_name(spelt.c_str());
            }
        }
    }

    // Every element below the root, each renamed in the scope of the namespaces it binds.
    void WalkBelowRoot() {
        std::vector<std::size_t> marks;
        const auto enter = [&](pugi::xml_node element) {
            marks.push_back(m_scope.Mark());
            for (const pugi::xml_attribute attribute : element.attributes()) {
                if (const std::optional<std::string_view> prefix =
                        DeclaredPrefix(attribute.name())) {
                    m_scope.Bind(*prefix, attribute.value());
                }
            }
            Rename(element);
        };
        const auto leave = [&] {
            m_scope.Unbind(marks.back());
            marks.pop_back();
        };
        pugi::xml_node node = m_root.first_child();
        while (node) {
            if (node.type() == pugi::node_element) {
                enter(node);
                if (node.first_child()) {
                    node = node.first_child();
                    continue;
                }
                leave();
            }
            while (!node.next_sibling()) {
                node = node.parent();
                if (node == m_root) {
                    return;
                }
                leave();
            }
            node = node.next_sibling();
        }
    }

    pugi::xml_node m_root;
    std::unordered_map<std::string, Spelling> m_spellings;         // by URI
    std::unordered_map<std::string, std::size_t> m_elementUses;    // by prefix
    std::unordered_map<std::string, std::size_t> m_attributeUses;  // by prefix
    Scope m_scope;
};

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
    treeMemory.budget = bytes;
    treeMemory.exhausted = false;
}

XmlMemoryBudget::~XmlMemoryBudget() {
    treeMemory.budget = SIZE_MAX;
    treeMemory.exhausted = false;
}

void XmlMemoryBudget::Check(const std::string& part) {
    if (treeMemory.exhausted) {
        throw DocumentError("is refused: " + part + " would take more than " +
                            std::to_string(treeMemory.budget) +
                            " bytes of memory to edit, the most that a document's XML may take");
    }
}

void BudgetCharge::Add(std::size_t bytes, const std::string& part) {
    if (bytes > treeMemory.budget - std::min(treeMemory.used, treeMemory.budget)) {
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

std::size_t CheckXml(const std::string& name, const std::string& bytes) {
    if (LooksWide(bytes)) {
        throw DocumentError("cannot be read: " + name + " is not in UTF-8");
    }
    return CheckWellFormed(name, bytes, Encodings::utf8, false);
}

void CheckCopiedXml(const std::string& name, const std::string& bytes) {
    CheckWellFormed(name, bytes, Encodings::any, false);
}

XmlPart::XmlPart(std::string name, std::string bytes) : m_name(std::move(name)) {
    const std::size_t end = CheckXml(m_name, bytes);
    m_charge.Add(bytes.size(), m_name);
    m_epilog = bytes.substr(end);
    bytes.resize(end);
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
    NamespaceSpeller(root()).Spell();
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
    out += m_epilog;
    return out;
}

void ChangedParts::Put(std::uint64_t index, const XmlPart& part) {
    if (m_bytes.contains(index)) {
        return;
    }
    std::string bytes = part.Serialize();
    m_charge.Add(bytes.size(), part.name());
    m_bytes.emplace(index, std::move(bytes));
}

std::optional<std::string> NamespacePrefix(pugi::xml_node root,
                                           std::initializer_list<std::string_view> uris) {
    for (const pugi::xml_attribute attribute : root.attributes()) {
        const std::optional<std::string_view> prefix = DeclaredPrefix(attribute.name());
        if (prefix && std::find(uris.begin(), uris.end(), std::string_view(attribute.value())) !=
                          uris.end()) {
            return prefix->empty() ? std::string() : std::string(*prefix) + ":";
        }
    }
    return std::nullopt;
}

std::optional<std::string> AttributePrefix(pugi::xml_node root,
                                           std::initializer_list<std::string_view> uris) {
    for (const pugi::xml_attribute attribute : root.attributes()) {
        const std::optional<std::string_view> prefix = DeclaredPrefix(attribute.name());
        if (prefix && !prefix->empty() &&
            std::find(uris.begin(), uris.end(), std::string_view(attribute.value())) !=
                uris.end()) {
            return std::string(*prefix) + ":";
        }
    }
    return std::nullopt;
}

std::string NamespaceOfPrefix(pugi::xml_node root, std::string_view prefix) {
    const std::string name = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
    return root.attribute(name.c_str()).value();
}

std::string DeclarePrefix(pugi::xml_node root, std::string_view uri, std::string_view usual) {
    std::string prefix(usual);
    for (int n = 1; !NamespaceOfPrefix(root, prefix).empty(); ++n) {
        prefix = std::string(usual) + std::to_string(n);
    }
    root.append_attribute(("xmlns:" + prefix).c_str()) = std::string(uri).c_str();
    return prefix + ":";
}

}  // namespace akkharin::document
