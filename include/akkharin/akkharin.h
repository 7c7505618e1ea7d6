#pragma once

// Akkharin's door for a program: the schemes, one set of options checked once, and conversion and
// detection of text and documents held in memory. Nothing here opens a file; a failure is one
// Error carrying the message the command line would print (without its "akkharin-convert: ").
// Memory exhaustion is left to the caller, as std::bad_alloc.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "akkharin/byte_stream.h"
#include "akkharin/error.h"

namespace akkharin {

// One scheme of the registry, as a front end lists it.
struct SchemeEntry {
    std::string name;                  // "leedsbit"
    std::vector<std::string> aliases;  // other names, and a font's code ("2") last
    std::string display;               // a font's name as a word processor lists it
    std::string description;
    bool font = false;
};

// Every scheme, the fonts in the order of their codes.
std::vector<SchemeEntry> ListSchemes();

// The options as the user gave them; an empty value or an empty optional is the default.
struct OptionValues {
    std::string source;   // a scheme's name, alias or font code, or "auto"; default ascii
    std::string target;   // default leedsbit
    std::string mDot;     // "below" (default) or "above"
    std::string lineEnd;  // "crlf" (default) or "lf"; text only
    bool replaceUnknown = false;
    // Documents only.
    std::optional<std::string> unicodeFont;  // default "Times New Roman"
    std::optional<std::string> onlyFont;
    bool allText = false;
    // Into Sinhala: the clusters joined with a ZWJ, "none", "common" (default) or "all".
    std::string sinhalaZwj;
    // Documents: the font of text converted into a script; default the script's Noto font.
    std::optional<std::string> scriptFont;
};

// Options checked once: every conversion takes these, never the values themselves.
class Options {
  public:
    // Throws Error, naming the control as frontEnd spells it, for a value that makes no sense.
    Options(const OptionValues& values, FrontEnd frontEnd);

    const std::string& sourceName() const;  // "auto" or the scheme's name
    const std::string& targetName() const;
    bool sourceIsFont() const;
    FrontEnd frontEnd() const;

    struct Checked;  // the engine's own form
    const Checked& checked() const { return *m_checked; }

  private:
    std::shared_ptr<const Checked> m_checked;
};

// What a conversion made: the bytes the command line writes, and the warnings it prints.
struct Converted {
    std::string data;
    std::vector<std::string> warnings;
};

// Converts the text input (name is what the messages call it: "notes.txt") from the source scheme
// to the target as the command line converts a text file. Throws Error.
Converted ConvertTextToBytes(std::string_view input, const Options& options,
                             const std::string& name);

// Converts the document input, of the format its name gives (.docx, .docm, .odt), as the command
// line converts the file of that name. Throws Error.
Converted ConvertDocumentToBytes(std::string_view input, const std::string& name,
                                 const Options& options);

// What akkharin-convert --detect says of a file: NAME: SCHEME  CERTAINTY  EVIDENCE, or NAME:
// EVIDENCE when nothing was decided.
struct Detection {
    std::optional<std::string> scheme;     // "leedsbit", "not-pali", or for a document each font
                                           // found ("leedsbit csx"); empty when undecided
    std::optional<std::string> certainty;  // "sure" or "likely"; empty when undecided
    std::string evidence;
    std::vector<std::string> warnings;  // "x.txt looks like a PDF file, not text"
};

// The scheme of the text or, when name is a document's, the fonts of the document held in input.
// Throws Error for a document that cannot be read.
Detection DetectSchemeOfBytes(std::string_view input, const std::string& name, FrontEnd frontEnd);

// The line --detect prints for a detection of the file named name.
std::string DetectionLine(const Detection& detection, const std::string& name);

}  // namespace akkharin
