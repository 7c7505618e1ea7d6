#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "akkharin/error.h"

namespace akkharin::document {

// A document that cannot be converted as it is. Its text follows the file's name, which the caller
// puts first ("is not a ZIP archive"), and names the part and line where there is one. Every text
// begins with the words of its kind ("is not", "is refused", "cannot be read", "is cut short or
// damaged", "is password-protected"), so that a text given alone is of the kind it says.
class DocumentError : public std::runtime_error {
  public:
    explicit DocumentError(const std::string& text) : DocumentError(KindOfWords(text), text, {}) {}
    DocumentError(ErrorKind kind, const std::string& text, ErrorPlace place)
        : std::runtime_error(text), m_kind(kind), m_place(std::move(place)) {}

    ErrorKind kind() const { return m_kind; }
    const ErrorPlace& place() const { return m_place; }

  private:
    static ErrorKind KindOfWords(std::string_view text) {
        if (text.starts_with("is not ")) {
            return ErrorKind::notADocument;
        }
        if (text.starts_with("is refused")) {
            return ErrorKind::refusedDocument;
        }
        if (text.starts_with("is password-protected")) {
            return ErrorKind::protectedDocument;
        }
        if (text.starts_with("cannot be read") || text.starts_with("is cut short or damaged")) {
            return ErrorKind::damagedDocument;
        }
        return ErrorKind::other;
    }

    ErrorKind m_kind;
    ErrorPlace m_place;
};

// What is said of a file that is encrypted: Word's password-protected files and the old binary
// .doc are both OLE containers, and OpenDocument's are ZIP archives whose parts are enciphered.
inline constexpr const char* kPasswordProtected =
    "is password-protected or an old .doc; save it as .docx or .odt first";

}  // namespace akkharin::document
