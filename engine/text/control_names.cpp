#include "text/control_names.h"

#include <string_view>

namespace akkharin {

namespace {

struct ControlName {
    Control control;
    std::string_view commandLine;
    std::string_view python;  // a value follows with no space: "source=FONT"
};

// clang-format off
constexpr ControlName kControlNames[] = {
    {Control::source,         "--from",            "source="},
    {Control::target,         "--to",              "target="},
    {Control::mDot,           "--m-dot",           "m_dot="},
    {Control::lineEnd,        "--line-end",        "line_end="},
    {Control::replaceUnknown, "--replace-unknown", "replace_unknown=True"},
    {Control::unicodeFont,    "--unicode-font",    "unicode_font="},
    {Control::onlyFont,       "--only-font",       "only_font="},
    {Control::allText,        "--all-text",        "all_text=True"},
    {Control::sinhalaZwj,     "--sinhala-zwj",     "sinhala_zwj="},
    {Control::scriptFont,     "--script-font",     "script_font="},
    {Control::schemeList,     "--list-schemes",    "akkharin.schemes()"},
};
// clang-format on

}  // namespace

std::string NameOf(Control control, FrontEnd frontEnd) {
    for (const ControlName& row : kControlNames) {
        if (row.control == control) {
            return std::string(frontEnd == FrontEnd::python ? row.python : row.commandLine);
        }
    }
    return {};
}

std::string WithValue(Control control, FrontEnd frontEnd, const std::string& value) {
    return NameOf(control, frontEnd) + (frontEnd == FrontEnd::python ? "" : " ") + value;
}

}  // namespace akkharin
