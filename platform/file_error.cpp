#include "file_error.h"

#include <array>
#include <string_view>
#include <system_error>
#include <utility>

namespace akkharin {

namespace {

// Users see these texts word for word; the string numbers identify them in the string table.
constexpr std::array<FileErrorString, 2> kFileErrorStrings{{
    {FileError::generic, 61857, "An unknown error occurred while accessing %1."},
    {FileError::diskFull, 61869, "Disk full while accessing %1."},
}};

// Every "%1" is replaced by the path; a "%1" inside the path itself stays as it is.
std::string FormatWithPath(std::string_view text, std::string_view path) {
    constexpr std::string_view placeholder = "%1";
    std::string result;
    result.reserve(text.size() + path.size());
    std::size_t read = 0;
    for (std::size_t at = text.find(placeholder); at != std::string_view::npos;
         at = text.find(placeholder, read)) {
        result.append(text.substr(read, at - read));
        result.append(path);
        read = at + placeholder.size();
    }
    result.append(text.substr(read));
    return result;
}

}  // namespace

const FileErrorString& FileErrorStringFor(FileError::Cause cause) {
    for (const FileErrorString& entry : kFileErrorStrings) {
        if (entry.cause == cause) {
            return entry;
        }
    }
    // Only the two causes are ever raised; anything else reads as the unknown error.
    return kFileErrorStrings.front();
}

FileError::FileError(Cause cause, std::string path)
    : std::runtime_error(FormatWithPath(FileErrorStringFor(cause).text, path)),
      m_cause(cause),
      m_path(std::move(path)) {}

std::string SystemReason(int error) {
    return std::generic_category().message(error);
}

}  // namespace akkharin
