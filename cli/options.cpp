#include "options.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace akkharin::cli {

using akkharin::Error;
using akkharin::FindSchemeEntry;
using akkharin::FrontEnd;
using akkharin::OptionValues;
using akkharin::SchemeEntry;

namespace {

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

ParsedOptions Refuse(std::string reason) {
    return {Options{}, std::move(reason)};
}

ParsedOptions Only(Action action) {
    Options options;
    options.action = action;
    return {options, {}};
}

// The options that take a value, as "--name VALUE" or "--name=VALUE".
enum class Valued {
    from,
    to,
    mDot,
    lineEnd,
    unicodeFont,
    onlyFont,
    outputDir,
    sinhalaZwj,
    devanagariZwj,
    bengaliVa,
    scriptFont,
    oldFormatsTo
};

struct ValuedOption {
    std::string_view name;
    Valued which;
    std::string_view needs;  // what the value is, for the message when it is missing
};

constexpr ValuedOption kValued[] = {
    {"--from", Valued::from, "a scheme"},
    {"--to", Valued::to, "a scheme"},
    {"--font", Valued::to, "a font code or name"},
    {"--m-dot", Valued::mDot, "below or above"},
    {"--line-end", Valued::lineEnd, "crlf or lf"},
    {"--sinhala-zwj", Valued::sinhalaZwj, "bjt, none, common or all"},
    {"--devanagari-zwj", Valued::devanagariZwj, "cst or none"},
    {"--bengali-va", Valued::bengaliVa, "cst or ba"},
    {"--unicode-font", Valued::unicodeFont, "a font name"},
    {"--script-font", Valued::scriptFont, "a font name"},
    {"--only-font", Valued::onlyFont, "a font name"},
    {"--output-dir", Valued::outputDir, "a folder"},
    {"-d", Valued::outputDir, "a folder"},
    {"--old-formats-to", Valued::oldFormatsTo, "docx or odt"},
};

// The value of one option as the engine checks it: empty when it makes sense, else why not.
std::string ProblemOf(const OptionValues& value) {
    try {
        static_cast<void>(akkharin::Options(value, FrontEnd::commandLine));
    } catch (const Error& error) {
        return error.what();
    }
    return {};
}

}  // namespace

ParsedOptions ParseOptions(std::span<const std::string_view> args) {
    Options options;
    OptionValues values;  // the conversion's, checked one by one as they come, then together
    std::vector<std::string_view> files;
    std::vector<Valued> given;
    // The options that do one thing and take nothing else, as given.
    constexpr std::pair<std::string_view, Action> kAlone[] = {
        {"--help", Action::help},
        {"--version", Action::version},
        {"--list-fonts", Action::listFonts},
        {"--list-schemes", Action::listSchemes}};
    std::vector<const std::pair<std::string_view, Action>*> alone;
    bool detect = false;
    bool optionsEnded = false;
    bool anyConversionOption = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-" names a standard stream, and after "--" a name may begin with a dash.
        if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (const auto* const one =
                std::find_if(std::begin(kAlone), std::end(kAlone),
                             [arg](const auto& candidate) { return candidate.first == arg; });
            one != std::end(kAlone)) {
            alone.push_back(one);
            continue;
        }
        if (arg == "--all-text") {
            values.allText = true;
            anyConversionOption = true;
            continue;
        }
        if (arg == "--quiet" || arg == "-q") {
            options.quiet = true;
            anyConversionOption = true;
            continue;
        }
        if (arg == "--detect") {
            detect = true;
            continue;
        }
        if (arg == "--replace-unknown") {
            values.replaceUnknown = true;
            anyConversionOption = true;
            continue;
        }

        const ValuedOption* option = nullptr;
        std::optional<std::string_view> value;
        for (const ValuedOption& candidate : kValued) {
            if (arg == candidate.name) {
                option = &candidate;
            } else if (candidate.name.starts_with("--") && arg.starts_with(candidate.name) &&
                       arg.size() > candidate.name.size() && arg[candidate.name.size()] == '=') {
                option = &candidate;
                value = arg.substr(candidate.name.size() + 1);
            }
        }
        if (!option) {
            return Refuse("unknown option " + Quoted(arg));
        }
        if (!value) {
            if (i + 1 == args.size()) {
                return Refuse(std::string(option->name) + " needs " + std::string(option->needs));
            }
            value = args[++i];
        }
        for (const Valued earlier : given) {
            if (earlier == option->which) {
                return Refuse(option->which == Valued::to
                                  ? "--to (or --font) may be given only once"
                                  : std::string(option->name) + " may be given only once");
            }
        }
        given.push_back(option->which);
        anyConversionOption = true;

        // Each value the engine takes is checked by it alone, where it stands on the line.
        OptionValues one;
        switch (option->which) {
            case Valued::from:
                values.source = one.source = std::string(*value);
                break;
            case Valued::to:
                if (option->name == "--font") {
                    const std::optional<SchemeEntry> font = FindSchemeEntry(*value);
                    if (!font || !font->font) {
                        return Refuse("unknown font " + Quoted(*value) + " (see --list-fonts)");
                    }
                }
                values.target = one.target = std::string(*value);
                break;
            case Valued::mDot:
                values.mDot = one.mDot = std::string(*value);
                break;
            case Valued::sinhalaZwj:
                values.sinhalaZwj = one.sinhalaZwj = std::string(*value);
                one.target = "sinhala";  // alone, with the target it is for; the rest together
                break;
            case Valued::devanagariZwj:
                values.devanagariZwj = one.devanagariZwj = std::string(*value);
                one.target = "devanagari";
                break;
            case Valued::bengaliVa:
                values.bengaliVa = one.bengaliVa = std::string(*value);
                one.target = "bengali";
                break;
            case Valued::lineEnd:
                values.lineEnd = one.lineEnd = std::string(*value);
                break;
            case Valued::oldFormatsTo:
                if (*value != "docx" && *value != "odt") {
                    return Refuse("--old-formats-to takes docx or odt, not " + Quoted(*value));
                }
                options.oldFormatsTo = std::string(*value);
                break;
            case Valued::unicodeFont:
                values.unicodeFont = one.unicodeFont = std::string(*value);
                break;
            case Valued::scriptFont:
                values.scriptFont = one.scriptFont = std::string(*value);
                break;
            case Valued::onlyFont:
                values.onlyFont = one.onlyFont = std::string(*value);
                break;
            case Valued::outputDir:
                if (value->empty()) {
                    return Refuse(std::string(option->name) + " needs " +
                                  std::string(option->needs));
                }
                options.outputDir = std::string(*value);
                break;
        }
        if (std::string problem = ProblemOf(one); !problem.empty()) {
            return Refuse(std::move(problem));
        }
    }

    if (!alone.empty()) {
        if (alone.size() > 1 || anyConversionOption || detect || !files.empty()) {
            return Refuse(std::string(alone[0]->first) + " takes no other arguments");
        }
        return Only(alone[0]->second);
    }
    try {
        options.conversion = akkharin::Options(values, FrontEnd::commandLine);
    } catch (const Error& error) {
        return Refuse(error.what());  // what only the options together tell: --all-text's source
    }
    if (detect) {
        if (anyConversionOption) {
            return Refuse("--detect takes only files");
        }
        if (files.empty()) {
            return Refuse("missing FILE");
        }
        Options detection;
        detection.action = Action::detect;
        detection.inputs.assign(files.begin(), files.end());
        return {detection, {}};
    }
    if (!options.oldFormatsTo.empty() && options.outputDir.empty()) {
        return Refuse("--old-formats-to applies to -d: give OUTPUT the extension it should have");
    }
    if (!options.outputDir.empty()) {
        if (files.empty()) {
            return Refuse("missing INPUT");
        }
        for (const std::string_view file : files) {
            if (file == "-") {
                return Refuse("--output-dir takes named inputs, not '-'");
            }
            options.inputs.emplace_back(file);
        }
        return {options, {}};
    }
    if (files.size() < 2) {
        return Refuse(files.empty() ? "missing INPUT and OUTPUT" : "missing OUTPUT");
    }
    if (files.size() > 2) {
        return Refuse("too many arguments, starting at " + Quoted(files[2]) +
                      " (use --output-dir for several inputs)");
    }
    options.inputs.emplace_back(files[0]);
    options.output = files[1];
    return {options, {}};
}

std::string_view UsageText() {
    return "Usage: akkharin-convert [--from SCHEME] [--to SCHEME] [OPTION]... INPUT OUTPUT\n"
           "       akkharin-convert [--from SCHEME] [--to SCHEME] [OPTION]... -d DIR INPUT...\n"
           "       akkharin-convert --detect FILE...\n"
           "       akkharin-convert --list-fonts | --list-schemes | --help | --version\n";
}

std::string HelpText() {
    std::string text(UsageText());
    text +=
        "\n"
        "Converts Pali text between the ASCII transliteration scheme (aa, .t, ~n, \"n, .m ...),\n"
        "Unicode and the one-byte codes of five legacy 8-bit Pali fonts, in any direction. Text\n"
        "files, Word documents (.docx, .docm), LibreOffice documents (.odt) and their templates\n"
        "(.dotx, .dotm, .ott) are converted; old .doc, .dot, .rtf, .wpd and .sxw files\n"
        "through LibreOffice (soffice on PATH, or AKKHARIN_SOFFICE; AKKHARIN_SOFFICE_TIMEOUT\n"
        "seconds a run).\n"
        "\n"
        "  --from SCHEME        what INPUT is written in (see --list-schemes); default ascii;\n"
        "                       auto: found from each text file's first MiB, and in\n"
        "                       documents each of the five fonts read by its own table\n"
        "  --to SCHEME          what OUTPUT is written in; default unicode\n"
        "  --font FONT          the same as --to, for a font code or name\n"
        "  --m-dot below|above  write the niggahita as U+1E43 (below, the default) or U+1E41\n"
        "  --line-end crlf|lf   write every line end as CR LF or as LF; by default each is\n"
        "                       kept as it was read, but typed text into a font ends every\n"
        "                       line with CR LF and stops at a Ctrl-Z, as the Windows\n"
        "                       program does\n"
        "  --sinhala-zwj bjt|none|common|all\n"
        "                       into Sinhala: the clusters joined with a ZWJ; default bjt\n"
        "                       (yansaya and rakaransaya, as the Buddha Jayanti text); common\n"
        "                       adds the conjuncts Sinhala fonts draw\n"
        "  --devanagari-zwj cst|none\n"
        "                       into Devanagari: a ZWJ after the virama in kk cc jj nn ll\n"
        "                       and the clusters of nya, as the Sixth Council text (cst,\n"
        "                       the default), or none\n"
        "  --bengali-va cst|ba  into Bengali: va as U+09F0, and U+09AC after a virama, as\n"
        "                       the Sixth Council text (cst, the default), or U+09AC (ba)\n"
        "  --replace-unknown    write '?' for a character the target cannot show, instead of\n"
        "                       stopping with an error\n"
        "  --unicode-font NAME  documents: the font of text converted to Unicode; default\n"
        "                       \"Times New Roman\"\n"
        "  --script-font NAME   documents: the font of text converted into a script; default\n"
        "                       the Noto font of the script (\"Noto Sans Sinhala\" ...)\n"
        "  --only-font NAME     documents from ascii or unicode: convert only text in this font\n"
        "  --all-text           documents from a font: convert all text as if it were in it,\n"
        "                       whatever font it names\n"
        "  -d, --output-dir DIR\n"
        "                       convert each INPUT to DIR/its own file name\n"
        "  --old-formats-to docx|odt\n"
        "                       with -d: write each old .doc, .dot, .rtf, .wpd or .sxw INPUT\n"
        "                       as a .docx (or .odt) of its name; without it .doc, .dot\n"
        "                       and .rtf stay what they are, which LibreOffice writes again,\n"
        "                       and .wpd becomes .docx and .sxw .odt, which it cannot\n"
        "                       write\n"
        "  -q, --quiet          show no progress line; without it a run that lasts past a\n"
        "                       second shows one on standard error when that is a terminal:\n"
        "                       \"412 MB of 1.0 GB (41%), 687 MB/s, 1 s left\", with -d\n"
        "                       \"7 of 20 files, 120 MB, 649 MB/s, 1 s left\"\n"
        "  --detect             print the scheme that each FILE is in, how sure, and why\n"
        "  --list-fonts         print the code, name and display name of each font\n"
        "  --list-schemes       print the name and description of every scheme\n"
        "  --help               print this text\n"
        "  --version            print the version\n"
        "\n"
        "INPUT - reads standard input, OUTPUT - writes standard output. An existing OUTPUT is\n"
        "replaced only once the new one is complete; on any failure it is left as it was.\n"
        "OUTPUT may not be the same file as INPUT.\n"
        "\n"
        "Exit status: 0 on success, 1 when a file cannot be read, converted or written, 2 for a\n"
        "wrong command line.\n";
    return text;
}

}  // namespace akkharin::cli
