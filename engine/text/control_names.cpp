#include "text/control_names.h"

#include <string_view>

namespace akkharin {

namespace {

struct ControlName {
    Control control;
    std::string_view commandLine;
    std::string_view python;  // a value follows with no space: "source=FONT"
    std::string_view javaScript;
};

// clang-format off
constexpr ControlName kControlNames[] = {
    {Control::source,         "--from",            "source=",              "from"},
    {Control::target,         "--to",              "target=",              "to"},
    {Control::mDot,           "--m-dot",           "m_dot=",               "mDot"},
    {Control::lineEnd,        "--line-end",        "line_end=",            "lineEnd"},
    {Control::replaceUnknown, "--replace-unknown", "replace_unknown=True", "replaceUnknown: true"},
    {Control::unicodeFont,    "--unicode-font",    "unicode_font=",        "unicodeFont"},
    {Control::onlyFont,       "--only-font",       "only_font=",           "onlyFont"},
    {Control::allText,        "--all-text",        "all_text=True",        "allText"},
    {Control::sinhalaZwj,     "--sinhala-zwj",     "sinhala_zwj=",         "sinhalaZwj"},
    {Control::devanagariZwj,  "--devanagari-zwj",  "devanagari_zwj=",      "devanagariZwj"},
    {Control::bengaliVa,      "--bengali-va",      "bengali_va=",          "bengaliVa"},
    {Control::scriptFont,     "--script-font",     "script_font=",         "scriptFont"},
    {Control::schemeList,     "--list-schemes",    "akkharin.schemes()",   "schemes()"},
    {Control::detect,         "--detect",          "akkharin.detect()",    "detect()"},
};
// clang-format on

}  // namespace

std::string NameOf(Control control, FrontEnd frontEnd) {
    for (const ControlName& row : kControlNames) {
        if (row.control == control) {
            switch (frontEnd) {
                case FrontEnd::commandLine:
                    return std::string(row.commandLine);
                case FrontEnd::python:
                    return std::string(row.python);
                case FrontEnd::javaScript:
                    return std::string(row.javaScript);
            }
        }
    }
    return {};
}

std::string OptionOf(Control control) {
    switch (control) {
        case Control::source:
            return "source";
        case Control::target:
            return "target";
        case Control::mDot:
            return "mDot";
        case Control::lineEnd:
            return "lineEnd";
        case Control::replaceUnknown:
            return "replaceUnknown";
        case Control::unicodeFont:
            return "unicodeFont";
        case Control::onlyFont:
            return "onlyFont";
        case Control::allText:
            return "allText";
        case Control::sinhalaZwj:
            return "sinhalaZwj";
        case Control::devanagariZwj:
            return "devanagariZwj";
        case Control::bengaliVa:
            return "bengaliVa";
        case Control::scriptFont:
            return "scriptFont";
        case Control::schemeList:
        case Control::detect:
            break;
    }
    return {};
}

std::string WithValue(Control control, FrontEnd frontEnd, const std::string& value) {
    return NameOf(control, frontEnd) + (frontEnd == FrontEnd::python ? "" : " ") + value;
}

}  // namespace akkharin
