#pragma once

#include <stdexcept>
#include <string>

namespace akkharin::document {

// A document that cannot be converted as it is. Its text follows the file's name, which the caller
// puts first ("is not a ZIP archive"), and names the part and line where there is one.
class DocumentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What is said of a file that is encrypted: Word's password-protected files and the old binary
// .doc are both OLE containers, and OpenDocument's are ZIP archives whose parts are enciphered.
inline constexpr const char* kPasswordProtected =
    "is password-protected or an old .doc; save it as .docx or .odt first";

// The new document could not be written; the text is the system's reason, and systemError its
// errno value where there is one (0 otherwise), so that a full disk can be said as such.
class OutputError : public std::runtime_error {
  public:
    explicit OutputError(const std::string& text, int systemError = 0)
        : std::runtime_error(text), m_systemError(systemError) {}
    int systemError() const { return m_systemError; }

  private:
    int m_systemError;
};

}  // namespace akkharin::document
