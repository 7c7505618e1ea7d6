#include <windows.h>

#include <algorithm>
#include <mutex>
#include <tuple>
#include <utility>

#include "held_files.h"
#include "raw_file.h"
#include "unique_resource.h"

namespace akkharin {

namespace {

std::string SystemReason(DWORD error) {
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, text, sizeof text, nullptr);
    std::string reason(text, length);
    while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) {
        reason.pop_back();
    }
    if (reason.empty()) {
        reason = "Windows error " + std::to_string(error);
    }
    return reason;
}

// Opening with no sharing already keeps every other open of a held file out, however its name is
// spelt. The identity of every held file is listed as well, so that the output can never be the
// input even where a file system or an emulation layer is lax about share modes.
using Identity = std::tuple<DWORD, DWORD, DWORD>;  // volume serial, file index high, low
using Held = HeldFiles<Identity>;

struct CloseKernelHandle {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
// CreateFile answers INVALID_HANDLE_VALUE on failure; null holds nothing either.
using UniqueHandle = UniqueResource<HANDLE, CloseKernelHandle, -1, nullptr>;

// The largest piece handed to ReadFile or WriteFile at once; their counts are 32-bit.
constexpr std::size_t kMaxTransfer = 1u << 30;

class Win32File final : public RawFile {
  public:
    Win32File(UniqueHandle handle, Identity id) : m_handle(std::move(handle)), m_id(id) {}
    Win32File(const Win32File&) = delete;
    Win32File& operator=(const Win32File&) = delete;
    ~Win32File() override {
        if (m_handle.valid()) {
            Close();
        }
    }

    HANDLE handle() const { return m_handle.get(); }
    // Called once the file is on the list of held files, which Close then takes it off again.
    void MarkHeld() { m_held = true; }

    std::ptrdiff_t Read(std::span<char> buffer) override {
        DWORD read = 0;
        const auto wanted = static_cast<DWORD>(std::min(buffer.size(), kMaxTransfer));
        if (!ReadFile(m_handle.get(), buffer.data(), wanted, &read, nullptr)) {
            return -1;
        }
        return static_cast<std::ptrdiff_t>(read);
    }

    bool Write(std::span<const char> bytes) override {
        while (!bytes.empty()) {
            DWORD written = 0;
            const auto wanted = static_cast<DWORD>(std::min(bytes.size(), kMaxTransfer));
            if (!WriteFile(m_handle.get(), bytes.data(), wanted, &written, nullptr) ||
                written == 0) {
                return false;
            }
            bytes = bytes.subspan(written);
        }
        return true;
    }

    bool Truncate() override {
        if (SetFilePointer(m_handle.get(), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
            return false;
        }
        // An empty file has nothing to cut; some file systems refuse SetEndOfFile on a full drive
        // even then, which would fail a new output before a byte is written.
        LARGE_INTEGER size{};
        if (GetFileSizeEx(m_handle.get(), &size) && size.QuadPart == 0) {
            return true;
        }
        return SetEndOfFile(m_handle.get()) != 0;
    }

    bool Close() override {
        if (std::exchange(m_held, false)) {
            Held::Instance().Remove(m_id);
        }
        return CloseHandle(m_handle.release()) != 0;
    }

  private:
    UniqueHandle m_handle;
    Identity m_id;
    bool m_held = false;
};

OpenedFile HoldOpened(UniqueHandle handle) {
    if (!handle.valid()) {
        return {nullptr, SystemReason(GetLastError())};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle.get(), &info)) {
        // A device such as NUL has no identity to list; the share mode still holds it.
        return {std::make_unique<Win32File>(std::move(handle), Identity{}), {}};
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        return {nullptr, SystemReason(ERROR_ACCESS_DENIED)};
    }
    const Identity id{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    // Made before the lock is taken: on a refusal it is destroyed after the lock is released.
    auto file = std::make_unique<Win32File>(std::move(handle), id);
    Held& held = Held::Instance();
    std::lock_guard lock(held.mutex());
    if (held.Contains(id)) {
        return {nullptr, SystemReason(ERROR_SHARING_VIOLATION)};
    }
    held.Add(id);
    file->MarkHeld();
    return {std::move(file), {}};
}

}  // namespace

OpenedFile OpenFileForReading(const std::string& path) {
    return HoldOpened(UniqueHandle(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
}

// OPEN_ALWAYS rather than CREATE_ALWAYS: a file that turns out to be held must come away untouched.
OpenedFile OpenFileForWriting(const std::string& path) {
    return HoldOpened(UniqueHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                               FILE_ATTRIBUTE_NORMAL, nullptr)));
}

std::string AbsolutePath(const std::string& path) {
    const DWORD needed = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return path;
    }
    std::string result(needed, '\0');
    const DWORD length = GetFullPathNameA(path.c_str(), needed, result.data(), nullptr);
    if (length == 0 || length >= needed) {
        return path;
    }
    result.resize(length);
    return result;
}

}  // namespace akkharin
