#pragma once

// Akkharin's door for a program: the schemes, one set of options checked once, and conversion and
// detection of text and documents held in memory. Nothing here opens a file; a failure is one
// Error carrying its kind and place and the message the command line would print (without its
// "akkharin-convert: "). Memory exhaustion is left to the caller, as std::bad_alloc. Files are the
// front end's: text streams from its ByteSource into its ByteSink, a document is converted from
// its bytes into its OffsetSink.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "akkharin/byte_stream.h"
#include "akkharin/error.h"
#include "akkharin/utf8.h"
#include "akkharin/version.h"

namespace akkharin {

// One scheme of the registry, as a front end lists it.
struct SchemeEntry {
    std::string name;                  // "leedsbit"
    std::vector<std::string> aliases;  // other names, and a font's code ("2") last
    std::string display;               // a font's name as a word processor lists it
    std::string description;
    bool font = false;
    int code = 0;         // a font's code, 1 to 5; 0 for any other scheme
    bool script = false;  // a script of its own (Sinhala ...), listed after the Roman schemes
    // A script's BCP 47 tag, for the language mark of text written in it ("si-LK"); empty for
    // the Roman schemes and the fonts.
    std::string language;
};

// Every scheme, the fonts in the order of their codes.
std::vector<SchemeEntry> ListSchemes();

// The scheme of a name, an alias in any letter case or a font's code; nothing for none.
std::optional<SchemeEntry> FindSchemeEntry(std::string_view nameOrCode);

// The source that is decided from each input, by what its text holds.
inline constexpr std::string_view kAutoSource = "auto";

// The options as the user gave them; an empty optional is the default, and any value given, an
// empty one too, is checked.
struct OptionValues {
    std::optional<std::string> source;  // a scheme's name, alias or font code, or "auto"; ascii
    std::optional<std::string> target;  // default unicode
    std::optional<std::string> mDot;    // "below" (default) or "above"
    // "crlf" or "lf"; by default each line end is kept as it was read, but typed text into a font
    // gets CR LF at the end of every line, as the Windows program writes it. Text only.
    std::optional<std::string> lineEnd;
    bool replaceUnknown = false;
    // Documents only.
    std::optional<std::string> unicodeFont;  // default "Times New Roman"
    std::optional<std::string> onlyFont;
    bool allText = false;
    // Into Sinhala: the clusters joined with a ZWJ, "bjt" (default: yansaya and rakaransaya,
    // as the Buddha Jayanti text), "none", "common" or "all".
    std::optional<std::string> sinhalaZwj;
    // Into Devanagari: "cst" (default: the ZWJs of the Sixth Council's Devanagari) or "none".
    std::optional<std::string> devanagariZwj;
    // Into Bengali, va as "cst" (default: ৰ, ব after a virama) or "ba" (ব everywhere).
    std::optional<std::string> bengaliVa;
    // Documents: the font of text converted into a script; default the script's Noto font.
    std::optional<std::string> scriptFont;
    // What messages tell a person to do, where a front end names its own controls (the page on
    // the JavaScript package: "choose From"); empty: the front end's own words.
    std::string replaceUnknownWords;  // "(WORDS writes '?')"
    std::string giveSourceWords;      // "cannot tell csx from skt-times in x.txt ...: WORDS"
};

// Options checked once: every conversion takes these, never the values themselves.
class Options {
  public:
    // Throws Error, naming the control as frontEnd spells it, for a value that makes no sense.
    Options(const OptionValues& values, FrontEnd frontEnd);

    const std::string& sourceName() const;  // kAutoSource or the scheme's name
    const std::string& targetName() const;
    bool sourceIsAuto() const;
    bool sourceIsFont() const;

    struct Checked;  // the engine's own form
    const Checked& checked() const { return *m_checked; }

  private:
    std::shared_ptr<const Checked> m_checked;
};

// Why options that apply to documents only cannot convert the text named name ("--only-font
// applies to documents (.docx, ...), not to notes.txt"), or empty.
[[nodiscard]] std::string DocumentOptionProblem(const Options& options, const std::string& name);

// Converts the text from source into sink, a block at a time, as the command line converts a text
// file: name is what the messages call it ("notes.txt"), each warning is said as it comes. The
// first bytes are read ahead: with the source "auto", the first MiB (or all of the text) decides
// the scheme, and how is said when that was not plain; it, or else the first bytes of a source
// that is not Live, tell a binary file ("notes.txt looks like a PDF file, not text"). Throws
// Error for a text that cannot be converted, and whatever source and sink throw.
void ConvertText(ByteSource& source, ByteSink& sink, const Options& options,
                 const std::string& name, const Say& say);

// A text converted as it is handed over, in chunks cut anywhere (inside a character, a typed
// pattern, between CR and LF): the bytes written into sink are those ConvertText writes of the
// whole, each as soon as what follows can no longer change it, and memory stays bounded whatever
// the length. For a front end that is handed the text rather than reading it: a library's caller,
// a browser's stream. Runs on the caller's thread.
class TextStream {
  public:
    // Throws Error for options that cannot convert a text (a document's only).
    TextStream(const Options& options, ByteSink& sink, std::string name, Say say);
    TextStream(TextStream&&) noexcept;
    TextStream& operator=(TextStream&&) = delete;
    ~TextStream();

    // Converts the next chunk, read where it lies. Throws Error for a text that cannot be
    // converted, carrying every warning said before it, and again at every call after.
    void Convert(std::string_view chunk);
    // The text has ended: converts what was held back. Throws Error.
    void Finish();

  private:
    struct Running;
    std::unique_ptr<Running> m_running;
};

// A kind of document the engine converts (.docx, .docm, .dotx, .dotm, .odt, .ott), decided once
// from a file's name and carried: the engine's own.
namespace document {
class DocumentFormat;
}
using document::DocumentFormat;

// The format of document a name gives by its extension in any letter case; null for text.
const DocumentFormat* FormatOfName(std::string_view name);
// The format of document whose first bytes start holds (512 of them, or the whole input): a Word
// document or an OpenDocument text by its archive's first entry; null for anything else.
const DocumentFormat* FormatOfStart(std::string_view start);

// The word processors' old formats, which only LibreOffice reads: the command line has it read
// them; the engine tells them by name, and opens none.
struct OldDocumentKind {
    std::string_view extension;  // ".doc", in lower case
    std::string_view name;       // for messages: "a Word 97-2003 document"
};
inline constexpr OldDocumentKind kOldDocumentKinds[] = {
    {".doc", "a Word 97-2003 document"}, {".dot", "a Word 97-2003 template"},
    {".rtf", "an RTF document"},         {".wpd", "a WordPerfect document"},
    {".sxw", "an OpenOffice 1 text"},
};

// The old kind of document a name gives by its extension in any letter case; null for any other.
const OldDocumentKind* OldDocumentKindOfName(std::string_view name);

// Every document extension, for messages: .docx, .docm, .dotx, .dotm, .odt, .ott.
std::vector<std::string> DocumentExtensions();

// The extension of the last name in path, with its dot, in lower case: ".docx"; empty if none.
std::string LowerExtension(std::string_view path);

// Converts the document input, of the type its name gave, into sink, and says what the command
// line says of it. name is what the messages call it. Throws Error for a document that cannot be
// converted (nothing is written then), and OutputError when sink refuses the bytes.
void ConvertDocument(std::string_view input, const DocumentFormat& type, OffsetSink& sink,
                     const Options& options, const std::string& name, const Say& say);

// What a conversion made: the bytes the command line writes, and the warnings it prints.
struct Converted {
    std::string data;
    std::vector<std::string> warnings;
    std::size_t charactersConverted = 0;  // of a document: 0 when none was in the source scheme
};

// Converts the text input (name is what the messages call it: "notes.txt") from the source scheme
// to the target as the command line converts a text file. Throws Error.
Converted ConvertTextToBytes(std::string_view input, const Options& options,
                             const std::string& name);

// Converts the document input, of the format its name gives (.docx, .docm, .dotx, .dotm, .odt,
// .ott), as the command line converts the file of that name. Throws Error.
Converted ConvertDocumentToBytes(std::string_view input, const Options& options,
                                 const std::string& name);

// What akkharin-convert --detect says of a file: NAME: SCHEME  CERTAINTY  EVIDENCE, or NAME:
// EVIDENCE when nothing was decided.
struct Detection {
    std::optional<std::string> scheme;     // "leedsbit", "not-pali", or for a document each font
                                           // found ("leedsbit csx"); empty when undecided
    std::optional<std::string> certainty;  // "sure" or "likely"; empty when undecided
    std::string evidence;
    std::vector<std::string> warnings;  // "x.txt looks like a PDF file, not text"
};

// The scheme of the text that source gives, from its first MiB or all of it: no more is read.
Detection DetectText(ByteSource& source, const std::string& name);

// The fonts of the document input, of the type its name gave; what the evidence tells a person to
// do names the controls of options' front end. Throws Error for a document that cannot be read.
Detection DetectDocument(std::string_view input, const DocumentFormat& type,
                         const std::string& name, const Options& options);

// The scheme of the text or, when name is a document's, the fonts of the document held in input;
// of an old document, what it is, unopened. Throws Error for a document that cannot be read.
Detection DetectSchemeOfBytes(std::string_view input, const std::string& name,
                              const Options& options);

// The line --detect prints for a detection of the file named name.
std::string DetectionLine(const Detection& detection, const std::string& name);

// ---- For the page and the JavaScript package (engine/api/page_support.cpp) ----

// How the detector reads a text from its first bytes, in full, for a front end that offers the
// other readings beside the one taken.
struct TextGuess {
    std::optional<std::string> scheme;  // empty when the evidence does not decide
    bool sure = false;                  // else likely
    std::vector<std::string> alike;     // the others that would read the text the same
    std::vector<std::string> rivals;    // when undecided: the candidates, best first
    std::string evidence;               // "ā×412 ṃ×198, no byte outside the font"
    std::string difference;             // when undecided: "0xF1 is ṭ in csx, ñ in skt-times"
    // For a paste read as a font: the font's bytes are the Windows-1252 characters of the text,
    // and rivals the readings that come after it (Unicode last).
    bool windows1252 = false;
};

// The guess that the source "auto" takes for the text that input begins (its first MiB decides).
TextGuess GuessTextScheme(std::string_view input);

// The guess for text typed or pasted into a front end (UTF-8), however short: when its
// characters are a font's bytes as Windows-1252 shows them ("mahatà bhikkhusaïghena") and read
// as well-formed Pali in that font, the font, likely, with windows1252 set; else as
// GuessTextScheme.
TextGuess GuessPastedText(std::string_view text);

// The short name of the binary file that input begins as ("PDF", "PNG", "JPEG", "ZIP", "OLE",
// "gzip"), or empty for none: what a front end refuses to read as text.
std::string BinaryKindOf(std::string_view input);

// The first paragraphs of the main text of the document input, of the format its name gives, as
// plain text in UTF-8: at most most of them, those with any text, each cut at longest bytes. A
// document that cannot be read gives none.
std::vector<std::string> DocumentParagraphs(std::string_view input, const std::string& name,
                                            std::size_t most, std::size_t longest);

// A file to pack: its name in the archive, in UTF-8, and its bytes, held by the caller.
struct FileToPack {
    std::string name;
    std::string_view bytes;
};

// The bytes of one ZIP archive holding files in their order, each deflated. Throws Error ("cannot
// make the archive: two files are named x.txt").
std::string PackFiles(const std::vector<FileToPack>& files);

}  // namespace akkharin
