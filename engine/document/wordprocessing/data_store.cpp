#include "data_store.h"

#include <algorithm>

namespace akkharin::document::word {

namespace {

// The namespace that a qualified name's prefix is bound to where node is; "" for none. An
// attribute without a prefix is in no namespace, an element without one in the default namespace.
std::string_view NamespaceOf(pugi::xml_node node, std::string_view name, bool attribute) {
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos && attribute) {
        return {};
    }
    const std::string declaration =
        colon == std::string_view::npos ? "xmlns" : "xmlns:" + std::string(name.substr(0, colon));
    for (pugi::xml_node n = node; n; n = n.parent()) {
        if (const pugi::xml_attribute bound = n.attribute(declaration.c_str())) {
            return bound.value();
        }
    }
    return {};
}

std::optional<std::string> MappedNamespace(std::string_view mappings, std::string_view prefix) {
    const std::string key = "xmlns:" + std::string(prefix);
    for (std::size_t at = mappings.find(key); at != std::string_view::npos;
         at = mappings.find(key, at + 1)) {
        std::size_t i = at + key.size();
        while (i < mappings.size() && mappings[i] == ' ') {
            ++i;
        }
        if (i >= mappings.size() || mappings[i] != '=') {
            continue;
        }
        ++i;
        while (i < mappings.size() && mappings[i] == ' ') {
            ++i;
        }
        if (i >= mappings.size() || (mappings[i] != '\'' && mappings[i] != '"')) {
            continue;
        }
        const std::size_t end = mappings.find(mappings[i], i + 1);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        return std::string(mappings.substr(i + 1, end - i - 1));
    }
    return std::nullopt;
}

}  // namespace

// The node that a content control's w:xpath selects in its data. Word writes a path of steps
// from the root, each a name and its position ("/ns1:coreProperties[1]/ns0:title[1]"), the
// prefixes bound in w:prefixMappings ("xmlns:ns0='http://purl.org/dc/elements/1.1/'"). Nothing
// is selected for a path of any other form (unsupported is then set) or for a node that is not
// there.
BoundNode SelectBound(pugi::xml_node document, std::string_view xpath, std::string_view mappings,
                      bool& unsupported) {
    unsupported = true;
    if (!xpath.starts_with('/')) {
        return {};
    }
    // Word's paths are a few steps long; a limit keeps the namespace look-ups along a path of
    // a hostile document's depth short.
    constexpr std::ptrdiff_t kMostSteps = 64;
    if (std::count(xpath.begin(), xpath.end(), '/') > kMostSteps) {
        return {};
    }
    pugi::xml_node current = document;
    xpath.remove_prefix(1);
    while (true) {
        const std::size_t slash = xpath.find('/');
        std::string_view step = xpath.substr(0, slash);
        const bool last = slash == std::string_view::npos;
        const bool attribute = step.starts_with('@');
        if (attribute) {
            if (!last) {
                return {};
            }
            step.remove_prefix(1);
        }
        std::size_t position = 1;
        if (const std::size_t open = step.find('['); open != std::string_view::npos) {
            const std::string_view predicate = step.substr(open);
            step = step.substr(0, open);
            if (predicate.size() < 3 || predicate.back() != ']' || attribute) {
                return {};
            }
            position = 0;
            for (const char c : predicate.substr(1, predicate.size() - 2)) {
                if (c < '0' || c > '9' || position > 100000000) {
                    return {};
                }
                position = position * 10 + static_cast<std::size_t>(c - '0');
            }
        }
        const std::size_t colon = step.find(':');
        if (step.empty() || LocalName(step).empty() ||
            LocalName(step).find_first_of(":*()@[]=") != std::string_view::npos) {
            return {};
        }
        std::string uri;
        if (colon != std::string_view::npos) {
            const std::optional<std::string> mapped =
                MappedNamespace(mappings, step.substr(0, colon));
            if (!mapped) {
                return {};
            }
            uri = *mapped;
        }
        const std::string_view local = LocalName(step);
        unsupported = false;
        if (attribute) {
            for (const pugi::xml_attribute a : current.attributes()) {
                const std::string_view name = a.name();
                if (!name.starts_with("xmlns") && LocalName(name) == local &&
                    NamespaceOf(current, name, true) == uri) {
                    return {{}, a};
                }
            }
            return {};
        }
        pugi::xml_node found;
        std::size_t seen = 0;
        for (const pugi::xml_node child : current.children()) {
            if (child.type() == pugi::node_element && LocalName(child.name()) == local &&
                NamespaceOf(child, child.name(), false) == uri && ++seen == position) {
                found = child;
                break;
            }
        }
        if (!found) {
            return {};
        }
        if (last) {
            for (const pugi::xml_node child : found.children()) {
                if (child.type() == pugi::node_element) {
                    unsupported = true;  // bound to an element that holds more than text
                    return {};
                }
            }
            return {found, {}};
        }
        current = found;
        unsupported = true;
        xpath.remove_prefix(slash + 1);
    }
}

}  // namespace akkharin::document::word
