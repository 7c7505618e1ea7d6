#include "relationships.h"

#include <cstdint>

#include "word_names.h"
#include "xml_part.h"
#include "zip_package.h"

namespace akkharin::document::word {

namespace {

// Transitional and Strict Office Open XML spell every namespace differently.
constexpr std::string_view kRelationshipTypePrefixes[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/",
    "http://purl.oclc.org/ooxml/officeDocument/relationships/",
    "http://schemas.openxmlformats.org/package/2006/relationships/",  // "metadata/core-properties"
};

}  // namespace

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A relationship's target is a URI: relative to the folder of the part that holds the
// relationship unless it starts with '/', and with %XX escapes.
std::string ResolveTarget(std::string_view source, std::string_view target) {
    std::string decoded;
    for (std::size_t i = 0; i < target.size(); ++i) {
        if (target[i] == '%' && i + 2 < target.size() && HexDigit(target[i + 1]) >= 0 &&
            HexDigit(target[i + 2]) >= 0) {
            decoded.push_back(
                static_cast<char>(HexDigit(target[i + 1]) * 16 + HexDigit(target[i + 2])));
            i += 2;
        } else {
            decoded.push_back(target[i]);
        }
    }
    std::vector<std::string_view> segments;
    const auto addSegments = [&segments](std::string_view path) {
        while (!path.empty()) {
            const std::size_t slash = path.find('/');
            const std::string_view segment = path.substr(0, slash);
            if (segment == "..") {
                if (!segments.empty()) {
                    segments.pop_back();
                }
            } else if (!segment.empty() && segment != ".") {
                segments.push_back(segment);
            }
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
    };
    if (!decoded.starts_with('/')) {
        const std::size_t slash = source.rfind('/');
        addSegments(slash == std::string_view::npos ? std::string_view() : source.substr(0, slash));
    }
    addSegments(decoded);
    std::string part;
    for (const std::string_view segment : segments) {
        part += part.empty() ? "" : "/";
        part += segment;
    }
    return part;
}

// "word/document.xml" keeps its relationships in "word/_rels/document.xml.rels"; the package's
// own are in "_rels/.rels".
namespace {

std::string RelationshipsPartOf(const std::string& part) {
    const std::size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + name + ".rels";
}

}  // namespace

std::vector<Relationship> ReadRelationships(ZipPackage& package, const std::string& part) {
    const std::string name = RelationshipsPartOf(part);
    const std::optional<std::uint64_t> index = package.Find(name, true);
    if (!index) {
        return {};
    }
    const XmlPart xml(name, package.Read(*index));
    const std::string element =
        NamespacePrefix(xml.root(), {kRelationshipsNamespace}).value_or("") + "Relationship";
    std::vector<Relationship> relationships;
    for (const pugi::xml_node child : xml.root().children(element.c_str())) {
        if (std::string_view(child.attribute("TargetMode").value()) == "External") {
            continue;
        }
        const std::string_view type = child.attribute("Type").value();
        for (const std::string_view prefix : kRelationshipTypePrefixes) {
            if (type.starts_with(prefix)) {
                relationships.push_back({std::string(type.substr(prefix.size())),
                                         ResolveTarget(part, child.attribute("Target").value()),
                                         child.attribute("Id").value()});
            }
        }
    }
    return relationships;
}

std::optional<std::string> TargetOf(const std::vector<Relationship>& relationships,
                                    std::string_view type) {
    for (const Relationship& relationship : relationships) {
        if (relationship.type == type) {
            return relationship.target;
        }
    }
    return std::nullopt;
}

}  // namespace akkharin::document::word
