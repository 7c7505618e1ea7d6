#include "options.h"

#include <getopt.h>

#include <optional>
#include <utility>
#include <vector>

#include "akkharin/ascii.h"

namespace akkharin::cli {

using akkharin::EqualIgnoringAsciiCase;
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

// The long options' own codes, past every character a short option can be.
enum LongOnly : int {
    kFrom = 256,
    kTo,
    kFont,
    kMDot,
    kLineEnd,
    kSinhalaZwj,
    kDevanagariZwj,
    kBengaliVa,
    kUnicodeFont,
    kScriptFont,
    kOnlyFont,
    kOldFormatsTo,
    kAllText,
    kReplaceUnknown,
    kDetect,
    kListFonts,
    kListSchemes,
};

// The options, as getopt_long takes them: any unambiguous abbreviation of a long name, and
// "--name VALUE" or "--name=VALUE".
constexpr option kLongOptions[] = {
    {"from", required_argument, nullptr, kFrom},
    {"to", required_argument, nullptr, kTo},
    {"font", required_argument, nullptr, kFont},
    {"m-dot", required_argument, nullptr, kMDot},
    {"line-end", required_argument, nullptr, kLineEnd},
    {"sinhala-zwj", required_argument, nullptr, kSinhalaZwj},
    {"devanagari-zwj", required_argument, nullptr, kDevanagariZwj},
    {"bengali-va", required_argument, nullptr, kBengaliVa},
    {"unicode-font", required_argument, nullptr, kUnicodeFont},
    {"script-font", required_argument, nullptr, kScriptFont},
    {"only-font", required_argument, nullptr, kOnlyFont},
    {"output-dir", required_argument, nullptr, 'd'},
    {"output", required_argument, nullptr, 'o'},
    {"old-formats-to", required_argument, nullptr, kOldFormatsTo},
    {"all-text", no_argument, nullptr, kAllText},
    {"replace-unknown", no_argument, nullptr, kReplaceUnknown},
    {"quiet", no_argument, nullptr, 'q'},
    {"detect", no_argument, nullptr, kDetect},
    {"list-fonts", no_argument, nullptr, kListFonts},
    {"list-schemes", no_argument, nullptr, kListSchemes},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
// A leading ':' has a missing value told apart from an unknown option.
constexpr char kShortOptions[] = ":d:o:qhV";

// What a value is, for the message when it is missing.
std::string_view Needs(int code) {
    switch (code) {
        case kFrom:
        case kTo:
            return "a scheme";
        case kFont:
            return "a font code or name";
        case kMDot:
            return "below or above";
        case kLineEnd:
            return "crlf or lf";
        case kSinhalaZwj:
            return "bjt, none, common or all";
        case kDevanagariZwj:
            return "cst or none";
        case kBengaliVa:
            return "cst or ba";
        case kOldFormatsTo:
            return "docx or odt";
        case 'd':
            return "a folder";
        case 'o':
            return "a file";
        default:
            return "a font name";
    }
}

// The option as the user reads it in the help: "--from", or "-d" for a short one.
std::string NameOf(int code, bool typedShort) {
    if (typedShort) {
        return std::string("-") + static_cast<char>(code);
    }
    for (const option& candidate : kLongOptions) {
        if (candidate.name != nullptr && candidate.val == code) {
            return std::string("--") + candidate.name;
        }
    }
    return "?";
}

// Why getopt_long did not know the option arg: the long options it may stand for, if several.
std::string UnknownOption(std::string_view arg) {
    if (!arg.starts_with("--")) {
        return "unknown option " + Quoted(arg);
    }
    const std::string_view name = arg.substr(2, arg.find('=') - 2);
    std::string matches;
    for (const option& candidate : kLongOptions) {
        if (candidate.name == nullptr) {
            continue;
        }
        const std::string_view full(candidate.name);
        if (full == name) {
            return Quoted(std::string("--") + candidate.name) + " takes no value";
        }
        if (full.starts_with(name)) {
            matches += (matches.empty() ? "" : ", ") + std::string("--") + candidate.name;
        }
    }
    if (matches.find(',') != std::string::npos) {
        return "option " + Quoted(arg) + " is ambiguous (" + matches + ")";
    }
    return "unknown option " + Quoted(arg);
}

// The value of one option as the engine checks it: empty when it makes sense, else why not.
std::string ProblemOf(const OptionValues& value) {
    try {
        static_cast<void>(akkharin::Options(value, FrontEnd::commandLine));
    } catch (const Error& error) {
        return error.what();
    }
    return {};
}

// The arguments as getopt_long reads them, which it may reorder: the options first.
class Arguments {
  public:
    explicit Arguments(std::span<const std::string_view> args) {
        m_strings.emplace_back("akkharin-convert");
        m_strings.insert(m_strings.end(), args.begin(), args.end());
        for (std::string& arg : m_strings) {
            m_pointers.push_back(arg.data());
        }
        m_pointers.push_back(nullptr);
    }
    int count() const { return static_cast<int>(m_strings.size()); }
    char** data() { return m_pointers.data(); }

  private:
    std::vector<std::string> m_strings;
    std::vector<char*> m_pointers;
};

}  // namespace

ParsedOptions ParseOptions(std::span<const std::string_view> args) {
    Options options;
    OptionValues values;        // the conversion's, checked one by one as they come, then together
    std::vector<Action> alone;  // the options that do one thing and take nothing else
    std::vector<std::string> aloneNames;
    bool detect = false;
    bool anyConversionOption = false;
    bool outputGiven = false;

    Arguments arguments(args);
    ::opterr = 0;
    ::optind = 0;  // glibc: start afresh, for each call
    for (;;) {
        int index = -1;
        const int code =
            ::getopt_long(arguments.count(), arguments.data(), kShortOptions, kLongOptions, &index);
        if (code == -1) {
            break;
        }
        // The word the option came in, for a message about it.
        const std::string_view typed = arguments.data()[::optind - 1];
        if (code == '?') {
            return Refuse(::optopt != 0 && !typed.starts_with("--")
                              ? "unknown option " +
                                    Quoted(std::string("-") + static_cast<char>(::optopt))
                              : UnknownOption(typed));
        }
        if (code == ':') {
            return Refuse(NameOf(::optopt, !typed.starts_with("--")) + " needs " +
                          std::string(Needs(::optopt)));
        }
        const std::string value = ::optarg != nullptr ? ::optarg : "";
        OptionValues one;  // each value the engine takes is checked by it alone, where it stands
        switch (code) {
            case 'h':
            case 'V':
            case kListFonts:
            case kListSchemes:
                alone.push_back(code == 'h'          ? Action::help
                                : code == 'V'        ? Action::version
                                : code == kListFonts ? Action::listFonts
                                                     : Action::listSchemes);
                aloneNames.push_back(NameOf(code, false));
                continue;
            case kDetect:
                detect = true;
                continue;
            case kAllText:
                values.allText = true;
                break;
            case 'q':
                options.quiet = true;
                break;
            case kReplaceUnknown:
                values.replaceUnknown = true;
                break;
            case kFrom:
                // "auto" is a word of the command line, in any case as the schemes' names are.
                values.source = one.source =
                    EqualIgnoringAsciiCase(value, "auto") ? std::string("auto") : value;
                break;
            case kFont:
                if (const std::optional<SchemeEntry> font = FindSchemeEntry(value);
                    !font || !font->font) {
                    return Refuse("unknown font " + Quoted(value) + " (see --list-fonts)");
                }
                values.target = one.target = value;
                break;
            case kTo:
                values.target = one.target = value;
                break;
            case kMDot:
                values.mDot = one.mDot = value;
                break;
            case kSinhalaZwj:
                values.sinhalaZwj = one.sinhalaZwj = value;
                one.target = "sinhala";  // alone, with the target it is for; the rest together
                break;
            case kDevanagariZwj:
                values.devanagariZwj = one.devanagariZwj = value;
                one.target = "devanagari";
                break;
            case kBengaliVa:
                values.bengaliVa = one.bengaliVa = value;
                one.target = "bengali";
                break;
            case kLineEnd:
                values.lineEnd = one.lineEnd = value;
                break;
            case kOldFormatsTo:
                if (value != "docx" && value != "odt") {
                    return Refuse("--old-formats-to takes docx or odt, not " + Quoted(value));
                }
                options.oldFormatsTo = value;
                break;
            case kUnicodeFont:
                values.unicodeFont = one.unicodeFont = value;
                break;
            case kScriptFont:
                values.scriptFont = one.scriptFont = value;
                break;
            case kOnlyFont:
                values.onlyFont = one.onlyFont = value;
                break;
            case 'd':
            case 'o':
                if (value.empty()) {
                    return Refuse(NameOf(code, !typed.starts_with("--")) + " needs " +
                                  std::string(Needs(code)));
                }
                (code == 'd' ? options.outputDir : options.output) = value;
                outputGiven = outputGiven || code == 'o';
                break;
            default:
                return Refuse("unknown option " + Quoted(typed));
        }
        anyConversionOption = true;
        if (std::string problem = ProblemOf(one); !problem.empty()) {
            return Refuse(std::move(problem));
        }
    }
    const std::vector<std::string_view> files(arguments.data() + ::optind,
                                              arguments.data() + arguments.count());

    if (!alone.empty()) {
        if (alone.size() > 1 || anyConversionOption || detect || !files.empty()) {
            return Refuse(aloneNames[0] + " takes no other arguments");
        }
        return Only(alone[0]);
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
        if (outputGiven) {
            return Refuse("-o names one output, -d a folder for several: give one of them");
        }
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
    // A filter: no INPUT reads standard input, and OUTPUT is standard output unless named.
    const std::size_t most = outputGiven ? 1 : 2;
    if (files.size() > most) {
        return Refuse("too many arguments, starting at " + Quoted(files[most]) +
                      " (use --output-dir for several inputs)");
    }
    options.inputs.emplace_back(files.empty() ? std::string_view("-") : files[0]);
    if (!outputGiven) {
        options.output = files.size() == 2 ? std::string(files[1]) : "-";
    }
    return {options, {}};
}

std::string_view UsageText() {
    return "Usage: akkharin-convert [OPTION]... [INPUT [OUTPUT]]\n"
           "       akkharin-convert [OPTION]... -d DIR INPUT...\n"
           "       akkharin-convert --detect FILE...\n"
           "       akkharin-convert --list-fonts | --list-schemes | --help | --version\n";
}

std::string HelpText() {
    std::string text(UsageText());
    text +=
        "\n"
        "Converts Pali between the ASCII typing scheme (aa, .t, ~n, \"n, .m ...), Unicode,\n"
        "sixteen scripts (Sinhala, Myanmar, Thai, Devanagari ...) and five legacy 8-bit\n"
        "Pali fonts (CSX, LeedsBit, Times_Norman, VriRomanPali, Skt Times). Text files,\n"
        "Word (.docx, .docm, .dotx, .dotm) and OpenDocument (.odt, .ott) documents are\n"
        "converted; old .doc, .dot, .rtf, .wpd and .sxw files through LibreOffice.\n"
        "With no INPUT, or when INPUT is -, reads standard input; with no OUTPUT, or\n"
        "when OUTPUT is -, writes standard output.\n"
        "\n"
        "  --from SCHEME        what INPUT is in (see --list-schemes); default ascii;\n"
        "                       auto: found from each file (see --detect)\n"
        "  --to SCHEME          what OUTPUT is in; default unicode\n"
        "  --font FONT          the same as --to, for a font's code or name\n"
        "  -o, --output FILE    write FILE instead of standard output\n"
        "  -d, --output-dir DIR\n"
        "                       convert each INPUT to DIR/its own name\n"
        "  --m-dot below|above  the niggahita as U+1E43 (below, the default) or U+1E41\n"
        "  --line-end crlf|lf   write every line end as CR LF or as LF; by default each\n"
        "                       is kept as it was read, but typed text into a font ends\n"
        "                       every line with CR LF and stops at a Ctrl-Z, as the\n"
        "                       Windows program does\n"
        "  --sinhala-zwj bjt|none|common|all\n"
        "                       into Sinhala: the clusters joined with a ZWJ; default bjt\n"
        "                       (yansaya and rakaransaya, as the Buddha Jayanti text);\n"
        "                       common adds the conjuncts Sinhala fonts draw\n"
        "  --devanagari-zwj cst|none\n"
        "                       into Devanagari: a ZWJ after the virama in kk cc jj nn ll\n"
        "                       and the clusters of nya, as the Sixth Council text (cst,\n"
        "                       the default), or none\n"
        "  --bengali-va cst|ba  into Bengali: va as U+09F0, and U+09AC after a virama, as\n"
        "                       the Sixth Council text (cst, the default), or U+09AC (ba)\n"
        "  --replace-unknown    write '?' for a character the target cannot show, instead\n"
        "                       of stopping with an error\n"
        "  --unicode-font NAME  documents: the font of text converted to Unicode; default\n"
        "                       \"Times New Roman\"\n"
        "  --script-font NAME   documents: the font of text converted into a script;\n"
        "                       default the script's Noto font (\"Noto Sans Sinhala\" ...)\n"
        "  --only-font NAME     documents from ascii or unicode: convert only this font\n"
        "  --all-text           documents from a font: convert all text as if in it\n"
        "  --old-formats-to docx|odt\n"
        "                       with -d: write old .doc, .dot, .rtf, .wpd or .sxw inputs\n"
        "                       as .docx (or .odt); without it .doc, .dot and .rtf stay\n"
        "                       what they are, .wpd becomes .docx and .sxw .odt\n"
        "  -q, --quiet          no progress line and no summary after a batch\n"
        "  --detect             print the scheme each FILE is in, how sure, and why\n"
        "  --list-fonts         print the code, name and display name of each font\n"
        "  --list-schemes       print every scheme's names and what it is\n"
        "  -h, --help           print this help and exit\n"
        "  -V, --version        print the version and exit\n"
        "\n"
        "An existing OUTPUT is replaced only once the new one is complete; on any\n"
        "failure it is left as it was. A document, or text in a font, is not written to\n"
        "a terminal.\n"
        "Exit status: 0 on success, 1 when a file cannot be read, converted or written,\n"
        "2 for a wrong command line.\n"
        "\n"
        "Examples:\n"
        "  akkharin-convert --to sinhala notes.txt        # typed Pali, in Sinhala\n"
        "  akkharin-convert --from leedsbit old.txt -o new.txt    # an old font's file\n"
        "  akkharin-convert --from auto -d out/ *.docx    # each document into out/\n";
    return text;
}

}  // namespace akkharin::cli
