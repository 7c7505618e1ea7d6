/*
 * Supplies the conversion tests with a second spelling of an existing path, taken from Wine's Unix
 * name for it, and with the bytes of a sample, and throws rather than hand a test a path or text
 * it cannot use.
 */
#include "work_folder.h"

#include <windows.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "driver/process.h"

namespace akkharin::wine {

std::string PathThroughUnixRoot(const std::string& path) {
    using UnixFileName = char*(CDECL*)(const WCHAR*);
    const auto unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    // Wine's own kernel32 exports this function and that of Windows does not, so null means that
    // Wine is absent.
    if (unixFileName == nullptr) {
        throw std::runtime_error("not running under Wine: no Unix name for " + path);
    }
    std::wstring wide(path.begin(), path.end());
    char* unixPath = unixFileName(wide.c_str());
    if (unixPath == nullptr) {
        throw std::runtime_error("Wine gives no Unix name for " + path);
    }
    std::string result = ToWindowsPath(unixPath);
    // Wine allocates the name on the process heap and leaves it to the caller to free, which must
    // wait until ToWindowsPath has read it.
    HeapFree(GetProcessHeap(), 0, unixPath);
    // Wine names C: files through the link dosdevices/c:, whose colon no picker accepts; the link
    // leads to drive_c in a prefix of the usual layout.
    constexpr std::string_view kDriveLink = "\\dosdevices\\c:\\";
    // For example, Z:\p\dosdevices\c:\t\a.txt becomes Z:\p\drive_c\t\a.txt; a path without the
    // link stays as it is.
    if (const std::size_t at = result.find(kDriveLink); at != std::string::npos) {
        result.replace(at, kDriveLink.size(), "\\drive_c\\");
    }
    // The file must exist before the call, because this is how a prefix with another layout, where
    // the rewritten path leads nowhere, is noticed.
    if (GetFileAttributesA(result.c_str()) == INVALID_FILE_ATTRIBUTES) {
        throw std::runtime_error("no file at " + result + ", the Unix name of " + path);
    }
    return result;
}

std::string ReadSample(std::string_view name) {
    const char* source = std::getenv("AKKHARIN_SOURCE_DIR");
    if (source == nullptr) {
        throw std::runtime_error("AKKHARIN_SOURCE_DIR is not set");
    }
    const std::string path = ToWindowsPath(std::string(source) + "/samples/" + std::string(name));
    const std::optional<std::string> bytes = ReadFileBytes(path);
    // Tests for a missing value, not for an empty string, so an empty sample is returned as such.
    if (!bytes) {
        throw std::runtime_error("cannot read the sample " + path);
    }
    return *bytes;
}

}  // namespace akkharin::wine
