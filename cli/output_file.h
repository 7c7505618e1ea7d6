#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "background_writer.h"
#include "input_file.h"

namespace akkharin::cli {

// The output of one conversion. A named regular file (or a name that does not exist yet) is
// written to a new temporary file beside it, ".akkharin-XXXXXX", which replaces it only when
// Commit has written and flushed everything, with the old file's mode, owner and group; until then
// the old file is exactly as it was, and on any failure, or on any signal that ends the program and
// can be caught, the temporary file is removed. Anything else
// (standard output, a device, a named pipe, a terminal) is written directly.
class OutputFile {
  public:
    // "-" is standard output. Throws CliError naming the file.
    explicit OutputFile(const std::string& path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(std::string_view bytes);
    // Room for size bytes at the end of the buffer, written out once they are taken by Wrote;
    // empty when size is more than the buffer holds.
    std::span<char> Room(std::size_t size);
    void Wrote(std::size_t count);
    // Writes out what is buffered, and waits until it is written: for a reader that waits on it.
    void WriteOut();
    // Writes out what is buffered; with a temporary file, flushes it to the disk and puts it in
    // the place of the output. Throws CliError naming the file.
    void Commit();

    // The descriptor written to, for a writer that does its own writing (documents). Nothing
    // must be buffered by Write when it is used.
    int fd() const { return m_fd.valid() ? m_fd.get() : 1; }
    const std::string& name() const { return m_name; }
    // What a write's failure with this errno value says, the same for text and documents.
    std::string FailureMessage(int error) const;
    bool replacesAFile() const { return !m_temporary.path().empty(); }

  private:
    // The new file until it has taken the output's place: removed on every other way out, the
    // constructor's own failures included.
    class PendingFile {
      public:
        PendingFile() = default;
        PendingFile(const PendingFile&) = delete;
        PendingFile& operator=(const PendingFile&) = delete;
        ~PendingFile();
        void Watch(std::string path);
        void Keep();
        const std::string& path() const { return m_path; }

      private:
        std::string m_path;
    };

    void Flush();
    void WaitForWriter();
    [[noreturn]] void WriteFailed(int error) const;

    std::string m_name;       // for messages
    std::string m_path;       // as given, for the absolute path of a full disk's message
    std::string m_target;     // the file the temporary file becomes
    PendingFile m_temporary;  // empty when written directly
    UniqueFd m_fd;            // empty for standard output
    UniqueFd m_lock;          // the existing output, held so that no other run writes it meanwhile
    // Two buffers: one filled while the other is written out by m_writer, which starts once a
    // MiB has been written. Neither is cleared first: Room hands them out.
    std::unique_ptr<char[]> m_buffers[2];
    char* m_buffer = nullptr;  // the one being filled
    std::size_t m_buffered = 0;
    std::size_t m_written = 0;                   // before m_writer started
    std::unique_ptr<BackgroundWriter> m_writer;  // after m_fd: the writing ends before it closes
};

}  // namespace akkharin::cli
