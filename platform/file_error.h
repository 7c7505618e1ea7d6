#pragma once

#include <stdexcept>
#include <string>

namespace akkharin {

// Raised when reading, writing or closing a text stream fails. The cause does not depend on the
// operating system's reason: every failed read is `generic`, every failed write or close
// `diskFull`.
class FileError : public std::runtime_error {
  public:
    enum Cause : int { generic = 1, diskFull = 13 };

    FileError(Cause cause, std::string path);

    Cause cause() const { return m_cause; }
    const std::string& path() const { return m_path; }
    // The message shown to the user, with the path in place of "%1".
    std::string text() const { return what(); }

  private:
    Cause m_cause;
    std::string m_path;
};

// The message-table entry for a cause: its string number and its text with "%1" for the path.
struct FileErrorString {
    FileError::Cause cause;
    unsigned stringId;
    const char* text;
};
const FileErrorString& FileErrorStringFor(FileError::Cause cause);

// The system's words for an errno value ("No such file or directory").
std::string SystemReason(int error);

}  // namespace akkharin
