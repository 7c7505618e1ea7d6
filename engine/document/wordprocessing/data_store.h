#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "akkharin/ascii.h"
#include "relationships.h"
#include "word_names.h"
#include "xml_part.h"
#include "zip_package.h"

namespace akkharin::document::word {

// A node of the data that a content control shows: an element that holds only text, or an
// attribute.
struct BoundNode {
    pugi::xml_node element;
    pugi::xml_attribute attribute;
};

// The node that a content control's w:xpath selects in its data. Word writes a path of steps
// from the root, each a name and its position ("/ns1:coreProperties[1]/ns0:title[1]"), the
// prefixes bound in w:prefixMappings ("xmlns:ns0='http://purl.org/dc/elements/1.1/'"). Nothing
// is selected for a path of any other form (unsupported is then set) or for a node that is not
// there.
BoundNode SelectBound(pugi::xml_node document, std::string_view xpath, std::string_view mappings,
                      bool& unsupported);

// The parts that content controls bind their text to (w:dataBinding): the core and extended
// properties (docProps/core.xml, docProps/app.xml) by their fixed store item ids, and the custom
// XML items by the id their properties part gives. Word and LibreOffice fill a bound control from
// its data when they open the document, so the data is converted with the control; each node
// once, however many controls show it.
class DataStore {
  public:
    // The items are found the first time a control asks for one, so that a document without
    // bound controls is read as before.
    DataStore(ZipPackage& package, std::vector<Relationship> packageRelationships,
              const std::vector<Relationship>& mainRelationships)
        : m_package(package),
          m_packageRelationships(std::move(packageRelationships)),
          m_mainRelationships(mainRelationships) {}

    // The part of the store item, parsed once; null when the package has none.
    XmlPart* Item(std::string_view id) {
        if (!m_found) {
            FindItems();
            m_found = true;
        }
        const auto item = m_items.find(AsciiLowered(id));
        if (item == m_items.end()) {
            return nullptr;
        }
        auto& part = m_parts[item->second];
        if (!part.xml) {
            const std::optional<std::uint64_t> index = m_package.Find(item->second, true);
            if (!index) {
                return nullptr;
            }
            part.index = *index;
            part.xml = std::make_unique<XmlPart>(m_package.Name(*index), m_package.Read(*index));
        }
        return part.xml.get();
    }

    // Whether the node is yet to be converted; it is not again.
    bool FirstTime(const BoundNode& node) {
        const void* const key = node.element
                                    ? static_cast<const void*>(node.element.internal_object())
                                    : static_cast<const void*>(node.attribute.internal_object());
        return m_done.insert(key).second;
    }
    void Changed(const XmlPart& part) { m_changed.insert(&part); }

    void AddChanged(ChangedParts& changed) const {
        for (const auto& [name, part] : m_parts) {
            if (part.xml && m_changed.contains(part.xml.get())) {
                changed.Put(part.index, *part.xml);
            }
        }
    }

  private:
    void FindItems() {
        if (const auto core = TargetOf(m_packageRelationships, "metadata/core-properties")) {
            m_items["{6c3c8bc8-f283-45ae-878a-bab7291924a1}"] = *core;
        }
        if (const auto app = TargetOf(m_packageRelationships, "extended-properties")) {
            m_items["{6668398d-a668-4e3e-a5eb-62b293d839f1}"] = *app;
        }
        for (const Relationship& item : m_mainRelationships) {
            if (item.type != "customXml") {
                continue;
            }
            const auto props =
                TargetOf(ReadRelationships(m_package, item.target), "customXmlProps");
            const std::optional<std::uint64_t> index =
                props ? m_package.Find(*props, true) : std::nullopt;
            if (!index) {
                continue;
            }
            const XmlPart properties(*props, m_package.Read(*index));
            for (const pugi::xml_attribute a : properties.root().attributes()) {
                if (LocalName(a.name()) == "itemID") {
                    m_items.emplace(AsciiLowered(a.value()), item.target);
                }
            }
        }
    }

    struct Part {
        std::uint64_t index = 0;
        std::unique_ptr<XmlPart> xml;
    };
    ZipPackage& m_package;
    std::vector<Relationship> m_packageRelationships;
    const std::vector<Relationship>& m_mainRelationships;
    bool m_found = false;
    std::map<std::string, std::string> m_items;  // part name by lower-case item id
    std::map<std::string, Part> m_parts;         // by name
    std::set<const void*> m_done;
    std::set<const XmlPart*> m_changed;
};

}  // namespace akkharin::document::word
