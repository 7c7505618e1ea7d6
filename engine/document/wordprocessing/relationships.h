#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace akkharin::document {
class ZipPackage;
}

namespace akkharin::document::word {

// The value of a hexadecimal digit; -1 for any other character.
int HexDigit(char c);

// A relationship's target is a URI: relative to the folder of the part that holds the
// relationship unless it starts with '/', and with %XX escapes. This is the part it names.
std::string ResolveTarget(std::string_view source, std::string_view target);

struct Relationship {
    std::string type;  // the last word of the type: "styles", "header"
    std::string target;
    std::string id;
};

// The relationships of a part ("" for the package's own) that lead to parts of the package.
std::vector<Relationship> ReadRelationships(ZipPackage& package, const std::string& part);

// The target of the first relationship of the type.
std::optional<std::string> TargetOf(const std::vector<Relationship>& relationships,
                                    std::string_view type);

}  // namespace akkharin::document::word
