#include <vector>

#include "schemes.h"
#include "scripts/script_tables.h"

namespace akkharin {

namespace {

// Other names people give the scripts.
constexpr std::string_view kSinhalaAliases[] = {"sinhalese"};
constexpr std::string_view kMyanmarAliases[] = {"burmese"};
constexpr std::string_view kTaiThamAliases[] = {"lanna", "tham"};

std::span<const std::string_view> AliasesOf(std::string_view name) {
    if (name == "sinhala") {
        return kSinhalaAliases;
    }
    if (name == "myanmar") {
        return kMyanmarAliases;
    }
    if (name == "tai-tham") {
        return kTaiThamAliases;
    }
    return {};
}

}  // namespace

std::span<const Scheme> ScriptSchemes() {
    static const std::vector<Scheme> schemes = [] {
        std::vector<Scheme> all;
        for (const ScriptTable& table : ScriptTables()) {
            Scheme scheme{SchemeKind::script,
                          0,
                          table.name,
                          table.displayName,
                          AliasesOf(table.name),
                          {},
                          {},
                          {},
                          &table};
            all.push_back(scheme);
        }
        return all;
    }();
    return schemes;
}

}  // namespace akkharin
