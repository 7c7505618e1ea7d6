/*
 * Turns the script tables into schemes and looks schemes up by name. The list is built from the
 * tables on first use, with the aliases kept here, and a lookup searches it before falling back to
 * FindScheme.
 */
#include <algorithm>
#include <vector>

#include "schemes/scheme_registry.h"
#include "scripts/script_tables.h"
#include "akkharin/ascii.h"

namespace akkharin {

namespace {

// Other names people give the scripts.
constexpr std::string_view kSinhalaAliases[] = {"sinhalese"};
constexpr std::string_view kMyanmarAliases[] = {"burmese"};
constexpr std::string_view kTaiThamAliases[] = {"lanna", "tham"};

// The name must match exactly, case included; the spans point at namespace-scope arrays, so they
// stay valid.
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
    // Built once and never changed, so pointers into it stay good.
    static const std::vector<Scheme> schemes = [] {
        std::vector<Scheme> all;
        for (const ScriptTable& table : ScriptTables()) {
            // Holds the table's address, so the tables must outlive this list.
            Scheme scheme{SchemeKind::script,    0,     table.name, table.displayName,
                          AliasesOf(table.name), {},    {},         {},
                          table.description,     &table};
            all.push_back(scheme);
        }
        return all;
    }();
    return schemes;
}

// "LANNA" fits no alias until tai-tham's "lanna", ASCII case being ignored. A script wins over a
// FindScheme entry of the same name.
const Scheme* FindAnyScheme(std::string_view nameOrCode) {
    for (const Scheme& scheme : ScriptSchemes()) {
        if (EqualIgnoringAsciiCase(nameOrCode, scheme.name) ||
            std::any_of(scheme.aliases.begin(), scheme.aliases.end(), [&](std::string_view alias) {
                return EqualIgnoringAsciiCase(nameOrCode, alias);
            })) {
            return &scheme;
        }
    }
    return FindScheme(nameOrCode);
}

}  // namespace akkharin
