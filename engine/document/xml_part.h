#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace akkharin::document {

// The memory that the XML of one document may take at any one time, all its parts together: the
// bytes of each part held for editing, pugixml's tree of it, which takes from about 4 bytes (Word's
// text) to 26 bytes (the densest XML there is) for each byte of XML, what editing adds to it, and
// the new bytes of the parts that changed, held until the package is written. A part's tree gives
// its memory back when it goes, so a document of many small parts takes what its largest part and
// its changed parts take, not what all of them took one after another. Past the budget pugixml is
// given no more memory, and the part being parsed or written out is refused. One budget at a time;
// without one, trees take what they need.
class XmlMemoryBudget {
  public:
    explicit XmlMemoryBudget(std::size_t bytes);
    ~XmlMemoryBudget();
    XmlMemoryBudget(const XmlMemoryBudget&) = delete;
    XmlMemoryBudget& operator=(const XmlMemoryBudget&) = delete;

    // Throws DocumentError, naming the part, when the budget has run out at any time so far.
    static void Check(const std::string& part);
};

// Memory that editing takes beside the trees (the text of a paragraph's runs, what it becomes),
// charged to the same budget while it is held, so that no paragraph of a million runs outgrows
// the figure that the budget keeps to. Released when it ends.
class BudgetCharge {
  public:
    BudgetCharge() = default;
    BudgetCharge(const BudgetCharge&) = delete;
    BudgetCharge& operator=(const BudgetCharge&) = delete;
    ~BudgetCharge() { Release(); }

    // Charges bytes more; throws DocumentError, naming the part, past the budget.
    void Add(std::size_t bytes, const std::string& part);
    void Release();

  private:
    std::size_t m_bytes = 0;
};

// Throws DocumentError for a part that is not well formed (as expat, a conforming parser, finds
// it), not UTF-8, or has a DOCTYPE with an internal subset: entity declarations are refused
// outright rather than expanded. A DOCTYPE that declares nothing is taken as it is, and so is
// anything after the root element, which LibreOffice reads no further than. Returns where that
// starts: the size of bytes when nothing comes after the root element.
std::size_t CheckXml(const std::string& name, const std::string& bytes);
// The same for a part that is copied as it is, which may be in any encoding that expat reads
// (one that it does not read is not checked).
void CheckCopiedXml(const std::string& name, const std::string& bytes);

// One XML part of a package, parsed for editing. What comes before the root element (the XML
// declaration, comments, a DOCTYPE) and what CheckXml takes after it are written back byte for
// byte; the rest is written as parsed, so that namespaces, unknown elements and attributes and
// xml:space all stay as they were.
class XmlPart {
  public:
    // Throws DocumentError as CheckXml does. The bytes are kept, parsed in place, for as long as
    // the part.
    XmlPart(std::string name, std::string bytes);
    // The document points into the bytes, which a move of a short string would leave behind.
    XmlPart(const XmlPart&) = delete;
    XmlPart& operator=(const XmlPart&) = delete;

    const std::string& name() const { return m_name; }
    pugi::xml_node root() const { return m_document.document_element(); }

    std::string Serialize() const;

  private:
    std::string m_name;
    std::string m_prolog;
    std::string m_epilog;
    std::string m_source;   // the part's bytes, which the document's names and values point into
    BudgetCharge m_charge;  // for m_source
    pugi::xml_document m_document;
};

// The new bytes of the parts of a package that changed, by their index in it, held until the
// package is written and charged to the budget for as long.
class ChangedParts {
  public:
    // Writes the part out as the new bytes of the entry at index, unless the entry has some
    // already (a story's own edits come before those that bound data makes in it).
    void Put(std::uint64_t index, const XmlPart& part);

    const std::map<std::uint64_t, std::string>& bytes() const { return m_bytes; }

  private:
    std::map<std::uint64_t, std::string> m_bytes;
    BudgetCharge m_charge;
};

// How the elements of a namespace are spelt in a part: the prefix and colon ("w:") that its root
// element binds to one of the URIs, "" for the default namespace, nothing when the root binds none.
// The parts that word processors write declare every namespace on the root element; where a part
// binds one namespace to several prefixes, XmlPart has spelt all its names with one of them, the
// one this gives.
std::optional<std::string> NamespacePrefix(pugi::xml_node root,
                                           std::initializer_list<std::string_view> uris);
// How the attributes of the namespace are spelt: as its elements are, but never without a prefix,
// for an attribute without one is in no namespace.
std::optional<std::string> AttributePrefix(pugi::xml_node root,
                                           std::initializer_list<std::string_view> uris);
// A prefix that no name in a part can carry, for a namespace that the part does not bind.
inline constexpr std::string_view kUnboundPrefix = "\x01:";
// The URI that the root binds the prefix ("" for the default namespace) to; "" for none.
std::string NamespaceOfPrefix(pugi::xml_node root, std::string_view prefix);
// Makes the root bind uri to a prefix of its own: usual, or usual with a number after it where
// the root binds usual to something else. Returns the prefix and its colon.
std::string DeclarePrefix(pugi::xml_node root, std::string_view uri, std::string_view usual);

// Calls visit(node) for every node below root in document order; for an element, visit returns
// whether to go into its children. There is no recursion, so no depth of nesting can exhaust the
// stack. visit must not remove the node it is given.
template <typename Visit>
void VisitNodes(pugi::xml_node root, Visit&& visit) {
    pugi::xml_node node = root.first_child();
    while (node) {
        if (visit(node) && node.type() == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling()) {
            node = node.parent();
        }
        if (node == root) {
            return;
        }
        node = node.next_sibling();
    }
}

inline bool IsNamed(pugi::xml_node node, const std::string& name) {
    return name == node.name();
}

}  // namespace akkharin::document
