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

// One step of a path as Word writes it ("ns0:title[1]", "@ns1:id"): an element's name and its
// position among the elements of that name, or an attribute's name, each with its namespace.
struct Step {
    bool attribute = false;
    std::size_t position = 1;
    std::string_view local;
    std::string uri;
};

// The step, its prefix looked up in the mappings; nothing for a step of any other form, or an
// attribute that is not the last step.
std::optional<Step> ParseStep(std::string_view step, bool last, std::string_view mappings) {
    Step parsed;
    parsed.attribute = step.starts_with('@');
    if (parsed.attribute) {
        if (!last) {
            return std::nullopt;
        }
        step.remove_prefix(1);
    }
    if (const std::size_t open = step.find('['); open != std::string_view::npos) {
        const std::string_view predicate = step.substr(open);
        step = step.substr(0, open);
        if (predicate.size() < 3 || predicate.back() != ']' || parsed.attribute) {
            return std::nullopt;
        }
        parsed.position = 0;
        for (const char c : predicate.substr(1, predicate.size() - 2)) {
            if (c < '0' || c > '9' || parsed.position > 100000000) {
                return std::nullopt;
            }
            parsed.position = parsed.position * 10 + static_cast<std::size_t>(c - '0');
        }
    }
    const std::size_t colon = step.find(':');
    if (step.empty() || LocalName(step).empty() ||
        LocalName(step).find_first_of(":*()@[]=") != std::string_view::npos) {
        return std::nullopt;
    }
    if (colon != std::string_view::npos) {
        const std::optional<std::string> mapped = MappedNamespace(mappings, step.substr(0, colon));
        if (!mapped) {
            return std::nullopt;
        }
        parsed.uri = *mapped;
    }
    parsed.local = LocalName(step);
    return parsed;
}

pugi::xml_attribute AttributeAt(pugi::xml_node element, const Step& step) {
    for (const pugi::xml_attribute a : element.attributes()) {
        const std::string_view name = a.name();
        if (!name.starts_with("xmlns") && LocalName(name) == step.local &&
            NamespaceOf(element, name, true) == step.uri) {
            return a;
        }
    }
    return {};
}

pugi::xml_node ChildAt(pugi::xml_node element, const Step& step) {
    std::size_t seen = 0;
    for (const pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_element && LocalName(child.name()) == step.local &&
            NamespaceOf(child, child.name(), false) == step.uri && ++seen == step.position) {
            return child;
        }
    }
    return {};
}

bool HoldsElements(pugi::xml_node element) {
    for (const pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_element) {
            return true;
        }
    }
    return false;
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
        const bool last = slash == std::string_view::npos;
        const std::optional<Step> step = ParseStep(xpath.substr(0, slash), last, mappings);
        if (!step) {
            return {};
        }
        unsupported = false;
        if (step->attribute) {
            return {{}, AttributeAt(current, *step)};
        }
        const pugi::xml_node found = ChildAt(current, *step);
        if (!found) {
            return {};
        }
        if (last) {
            if (HoldsElements(found)) {
                unsupported = true;  // bound to an element that holds more than text
                return {};
            }
            return {found, {}};
        }
        current = found;
        unsupported = true;
        xpath.remove_prefix(slash + 1);
    }
}

}  // namespace akkharin::document::word
