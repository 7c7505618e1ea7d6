// The public door (include/akkharin/akkharin.h): the registry as a front end lists it, and the
// options checked once, in the words of the front end that gave them. The conversions and the
// detection are beside it: text.cpp, documents.cpp, detection.cpp.

#include <initializer_list>
#include <memory>
#include <tuple>

#include "door.h"
#include "text/control_names.h"

namespace akkharin {

namespace {

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// The values a control takes, "below or above"; in JavaScript each is a string, "'below' or
// 'above'".
std::string Choices(FrontEnd frontEnd, std::initializer_list<std::string_view> values) {
    std::string list;
    std::size_t left = values.size();
    for (const std::string_view value : values) {
        --left;
        list +=
            frontEnd == FrontEnd::javaScript ? "'" + std::string(value) + "'" : std::string(value);
        list += left > 1 ? ", " : left == 1 ? " or " : "";
    }
    return list;
}

// What messages tell a person to do, in the words of the front end's own options ("give
// --from", "give source=", "give the from option"), or a front end's own where it names them.
ControlNames ControlNamesOf(const OptionValues& values, FrontEnd frontEnd) {
    ControlNames names;
    names.replaceUnknown = NameOf(Control::replaceUnknown, frontEnd);
    names.giveFrom = frontEnd == FrontEnd::javaScript
                         ? "give the " + NameOf(Control::source, frontEnd) + " option"
                         : "give " + NameOf(Control::source, frontEnd);
    if (!values.replaceUnknownWords.empty()) {
        names.replaceUnknown = values.replaceUnknownWords;
    }
    if (!values.giveSourceWords.empty()) {
        names.giveFrom = values.giveSourceWords;
    }
    return names;
}

// Options that make no sense, told of the option as a program names it.
Error BadOption(Control control, const std::string& message) {
    return Error(ErrorKind::badOption, message, ErrorPlace::OfOption(OptionOf(control)));
}

const Scheme& SchemeNamed(Control control, const std::optional<std::string>& value,
                          const Scheme& fallback, FrontEnd frontEnd) {
    if (!value) {
        return fallback;
    }
    const Scheme* const scheme = FindAnyScheme(*value);
    if (scheme == nullptr) {
        throw BadOption(control, "unknown scheme " + Quoted(*value) + " (see " +
                                     NameOf(Control::schemeList, frontEnd) + ")");
    }
    return *scheme;
}

}  // namespace

int VersionNumber() {
    return AKKHARIN_VERSION_NUMBER;
}

const char* VersionString() {
    return AKKHARIN_VERSION_STRING;
}

std::vector<SchemeEntry> ListSchemes() {
    std::vector<SchemeEntry> list;
    for (const Scheme& scheme : Schemes()) {
        SchemeEntry& entry = list.emplace_back();
        entry.name = scheme.name;
        entry.aliases.assign(scheme.aliases.begin(), scheme.aliases.end());
        if (scheme.IsFont()) {
            entry.aliases.push_back(std::to_string(scheme.font));
        }
        entry.display = scheme.displayName;
        entry.description = scheme.description;
        entry.font = scheme.IsFont();
        entry.code = scheme.font;
    }
    for (const Scheme& scheme : ScriptSchemes()) {
        SchemeEntry& entry = list.emplace_back();
        entry.name = scheme.name;
        entry.aliases.assign(scheme.aliases.begin(), scheme.aliases.end());
        entry.display = scheme.displayName;
        entry.description = scheme.description;
        entry.script = true;
        entry.language = scheme.script->language;
    }
    return list;
}

std::optional<SchemeEntry> FindSchemeEntry(std::string_view nameOrCode) {
    const Scheme* const scheme = FindAnyScheme(nameOrCode);
    if (scheme == nullptr) {
        return std::nullopt;
    }
    for (SchemeEntry& entry : ListSchemes()) {
        if (entry.name == scheme->name) {
            return std::move(entry);
        }
    }
    return std::nullopt;
}

Options::Options(const OptionValues& values, FrontEnd frontEnd) {
    auto checked = std::make_shared<Checked>();
    checked->frontEnd = frontEnd;
    if (values.source != kAutoSource) {
        checked->source = &SchemeNamed(Control::source, values.source, TypedScheme(), frontEnd);
    }
    checked->sourceName =
        checked->source == nullptr ? std::string(kAutoSource) : std::string(checked->source->name);
    checked->target = &SchemeNamed(Control::target, values.target, UnicodeScheme(), frontEnd);
    checked->targetName = checked->target->name;
    if (values.mDot == "above") {
        checked->conversion.niggahita = NiggahitaForm::dotAbove;
    } else if (values.mDot && values.mDot != "below") {
        throw BadOption(Control::mDot, NameOf(Control::mDot, frontEnd) + " takes " +
                                           Choices(frontEnd, {"below", "above"}) + ", not " +
                                           Quoted(*values.mDot));
    }
    if (values.lineEnd == "lf") {
        checked->lineEnd = LineEnd::lf;
    } else if (values.lineEnd == "crlf") {
        checked->lineEnd = LineEnd::crlf;
    } else if (values.lineEnd) {
        throw BadOption(Control::lineEnd, NameOf(Control::lineEnd, frontEnd) + " takes " +
                                              Choices(frontEnd, {"crlf", "lf"}) + ", not " +
                                              Quoted(*values.lineEnd));
    }
    checked->conversion.replaceUnknown = values.replaceUnknown;
    if (values.unicodeFont) {
        if (values.unicodeFont->empty()) {
            throw BadOption(Control::unicodeFont,
                            NameOf(Control::unicodeFont, frontEnd) + " needs a font name");
        }
        checked->unicodeFont = *values.unicodeFont;
        checked->unicodeFontGiven = true;
    }
    if (values.onlyFont) {
        if (values.onlyFont->empty()) {
            throw BadOption(Control::onlyFont,
                            NameOf(Control::onlyFont, frontEnd) + " needs a font name");
        }
        checked->onlyFont = *values.onlyFont;
    }
    if (values.allText && (checked->source == nullptr || !checked->source->IsFont())) {
        throw BadOption(Control::allText, NameOf(Control::allText, frontEnd) + " needs " +
                                              NameOf(Control::source, frontEnd) + " a font");
    }
    checked->allText = values.allText;
    ScriptSpelling& spelling = checked->conversion.spelling;
    if (values.sinhalaZwj == "none") {
        spelling.sinhala = SinhalaJoins::none;
    } else if (values.sinhalaZwj == "common") {
        spelling.sinhala = SinhalaJoins::common;
    } else if (values.sinhalaZwj == "all") {
        spelling.sinhala = SinhalaJoins::all;
    } else if (values.sinhalaZwj && values.sinhalaZwj != "bjt") {
        throw BadOption(Control::sinhalaZwj,
                        NameOf(Control::sinhalaZwj, frontEnd) + " takes " +
                            Choices(frontEnd, {"bjt", "none", "common", "all"}) + ", not " +
                            Quoted(*values.sinhalaZwj));
    }
    if (values.devanagariZwj == "none") {
        spelling.devanagari = DevanagariJoins::none;
    } else if (values.devanagariZwj && values.devanagariZwj != "cst") {
        throw BadOption(Control::devanagariZwj, NameOf(Control::devanagariZwj, frontEnd) +
                                                    " takes " + Choices(frontEnd, {"cst", "none"}) +
                                                    ", not " + Quoted(*values.devanagariZwj));
    }
    if (values.bengaliVa == "ba") {
        spelling.bengaliVa = BengaliVa::ba;
    } else if (values.bengaliVa && values.bengaliVa != "cst") {
        throw BadOption(Control::bengaliVa, NameOf(Control::bengaliVa, frontEnd) + " takes " +
                                                Choices(frontEnd, {"cst", "ba"}) + ", not " +
                                                Quoted(*values.bengaliVa));
    }
    if (values.scriptFont) {
        if (values.scriptFont->empty()) {
            throw BadOption(Control::scriptFont,
                            NameOf(Control::scriptFont, frontEnd) + " needs a font name");
        }
        checked->scriptFont = *values.scriptFont;
    }
    // A choice that the target has no use for is refused: its user would wait for what never
    // comes. Front ends that always pass a default (the page's buttons) pass one that changes
    // nothing, so only another value is refused.
    const std::string target = WithValue(Control::target, frontEnd, checked->targetName);
    if (values.mDot == "above" && checked->target->IsScript()) {
        throw BadOption(Control::mDot, NameOf(Control::mDot, frontEnd) + " has no use with " +
                                           target +
                                           ", a script: it applies only into a Roman scheme or "
                                           "a font");
    }
    const ScriptSpelling defaults;
    for (const auto& [changed, control, script] :
         {std::tuple(spelling.sinhala != defaults.sinhala, Control::sinhalaZwj, "sinhala"),
          std::tuple(spelling.devanagari != defaults.devanagari, Control::devanagariZwj,
                     "devanagari"),
          std::tuple(spelling.bengaliVa != defaults.bengaliVa, Control::bengaliVa, "bengali")}) {
        if (changed && checked->targetName != script) {
            throw BadOption(control, NameOf(control, frontEnd) + " has no use with " + target +
                                         ": it applies only into " + script);
        }
    }
    checked->controls = ControlNamesOf(values, frontEnd);
    m_checked = std::move(checked);
}

const std::string& Options::sourceName() const {
    return m_checked->sourceName;
}

const std::string& Options::targetName() const {
    return m_checked->targetName;
}

bool Options::sourceIsFont() const {
    return m_checked->source != nullptr && m_checked->source->IsFont();
}

bool Options::sourceIsAuto() const {
    return m_checked->source == nullptr;
}

}  // namespace akkharin
