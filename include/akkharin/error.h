#pragma once

// The one failure of a conversion or a detection, the front ends whose words its message takes, and
// how the warnings before it are told.

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace akkharin {

// Who the options come from: messages name each control as that front end spells it (the command
// line "--from", Python "source=", the JavaScript package "from").
enum class FrontEnd { commandLine, python, javaScript };

// What went wrong, for a program to branch on; the message says the same in words.
enum class ErrorKind {
    badOption,          // an option's value makes no sense, or the input has no use for it
    unknownCharacter,   // a character the target cannot show, with no '?' asked for
    undecidedScheme,    // "auto" cannot tell between schemes that read the text differently
    notPali,            // "auto" finds no Pali in the text in any scheme
    notADocument,       // a name that is no document's, or bytes that are not the document named
    damagedDocument,    // a document cut short or damaged, or a part that cannot be read
    refusedDocument,    // a document refused as it stands: too big to unpack, two entries of one
                        // name, an entry encrypted
    protectedDocument,  // a password-protected document, or an old binary .doc
    cannotPack,         // files that cannot be packed into one archive
    outOfMemory,        // a front end's own: the engine leaves memory running out to it
    other,              // anything else met on the way (a source or a sink that failed)
};

// The kind as every binding names it: "bad-option", "unknown-character" ...
constexpr std::string_view ErrorKindName(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::badOption:
            return "bad-option";
        case ErrorKind::unknownCharacter:
            return "unknown-character";
        case ErrorKind::undecidedScheme:
            return "undecided-scheme";
        case ErrorKind::notPali:
            return "not-pali";
        case ErrorKind::notADocument:
            return "not-a-document";
        case ErrorKind::damagedDocument:
            return "damaged-document";
        case ErrorKind::refusedDocument:
            return "refused-document";
        case ErrorKind::protectedDocument:
            return "protected-document";
        case ErrorKind::cannotPack:
            return "cannot-pack";
        case ErrorKind::outOfMemory:
            return "out-of-memory";
        case ErrorKind::other:
            break;
    }
    return "other";
}

// Where a failure is, as far as it is known; what is not known stays 0 or empty.
struct ErrorPlace {
    std::size_t line = 0;       // a text's line (a document part's, for XML), from 1
    std::size_t column = 0;     // from 1, in the input's characters (a font's bytes)
    std::string part;           // a document's part, "word/document.xml"
    std::size_t paragraph = 0;  // in the part, from 1
    // The character that cannot be written, as the input's unit reads in Unicode: for a font, the
    // character its byte stands for; for damaged input, how it was read (U+FFFD ...).
    std::optional<char32_t> character;
    // Of bad options: the option as OptionValues names it, "mDot"; "" when not one option's.
    std::string option;

    // A character of a text, at its line and column.
    static ErrorPlace InText(std::size_t line, std::size_t column, char32_t character) {
        ErrorPlace place;
        place.line = line;
        place.column = column;
        place.character = character;
        return place;
    }
    // A line of a document's part.
    static ErrorPlace InPart(std::string part, std::size_t line) {
        ErrorPlace place;
        place.part = std::move(part);
        place.line = line;
        return place;
    }
    // A character in a paragraph of a document's part.
    static ErrorPlace InParagraph(std::string part, std::size_t paragraph, char32_t character) {
        ErrorPlace place;
        place.part = std::move(part);
        place.paragraph = paragraph;
        place.character = character;
        return place;
    }
    static ErrorPlace OfOption(std::string option) {
        ErrorPlace place;
        place.option = std::move(option);
        return place;
    }
};

// A conversion or a detection that cannot be done, or options that make no sense: what() is the
// message, built where the failure is known, kind and place what a program acts on, and warnings
// what was said before the failure.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message, std::vector<std::string> warningsBefore = {})
        : Error(ErrorKind::other, message, {}, std::move(warningsBefore)) {}
    Error(ErrorKind kind, const std::string& message, ErrorPlace place = {},
          std::vector<std::string> warningsBefore = {})
        : std::runtime_error(message),
          m_kind(kind),
          m_place(std::move(place)),
          m_warnings(std::move(warningsBefore)) {}
    // The same failure, told with the warnings said before it.
    Error(const Error& failure, std::vector<std::string> warningsBefore)
        : Error(failure.m_kind, failure.what(), failure.m_place, std::move(warningsBefore)) {}

    ErrorKind kind() const { return m_kind; }
    const ErrorPlace& place() const { return m_place; }
    const std::vector<std::string>& warnings() const { return m_warnings; }

  private:
    ErrorKind m_kind;
    ErrorPlace m_place;
    std::vector<std::string> m_warnings;
};

// Takes each warning as a conversion meets it.
using Say = std::function<void(const std::string&)>;

}  // namespace akkharin
