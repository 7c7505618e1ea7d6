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

}  // namespace akkharin::document
