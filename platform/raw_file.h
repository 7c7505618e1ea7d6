#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace akkharin {

// The seam between the text streams and the operating system: an open file held for exclusive use.
// One implementation per platform; tests wrap it to inject failures.
class RawFile {
  public:
    virtual ~RawFile() = default;

    // Reads up to buffer.size() bytes. Returns the number read, 0 at the end of the file, -1 on
    // failure.
    virtual std::ptrdiff_t Read(std::span<char> buffer) = 0;
    // Writes all of bytes; false on failure.
    virtual bool Write(std::span<const char> bytes) = 0;
    // Cuts the file to length zero; false on failure.
    virtual bool Truncate() = 0;
    // Releases the file; false if the system reported a failure. Called at most once.
    virtual bool Close() = 0;
};

struct OpenedFile {
    std::unique_ptr<RawFile> file;  // null when the open failed
    std::string reason;             // the system's reason for a failure, for messages that want it
};

// Opens an existing file for reading, held so that no other open of it succeeds meanwhile.
OpenedFile OpenFileForReading(const std::string& path);
// Opens a file for writing, creating it if missing, held like the input. It is never emptied here:
// the caller truncates it once it is sure it wants to. Fails for a file this process already holds,
// however its path is spelt.
OpenedFile OpenFileForWriting(const std::string& path);

// The absolute form of a path, as error messages name it.
std::string AbsolutePath(const std::string& path);

}  // namespace akkharin
