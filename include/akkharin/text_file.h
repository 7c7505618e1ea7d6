#pragma once

// What the Windows program needs of the engine to convert a file: the text file it reads and the
// one it writes, and the conversion of one into the other in a font.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "akkharin/fonts.h"

namespace akkharin {

// The platform's open file (platform/raw_file.h), which the streams own.
class RawFile;
// What the streams throw (platform/file_error.h): the Windows program's message for a file that
// fails, of a kind (generic, diskFull) and naming the file's path.
class FileError;

inline constexpr std::size_t kTextStreamBufferSize = 4096;

// Input side of a text-mode file: CR LF reads as LF (also across buffer refills), any other CR is
// kept, and the first 0x1A ends the input. Every other byte, NUL included, is an ordinary byte.
class TextReader {
  public:
    TextReader(std::unique_ptr<RawFile> file, std::string path);
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;
    // Closes a stream that is still open; a failure here is dropped (an earlier one is reported).
    ~TextReader();

    // Fills line with the next line without its LF. False when the input is exhausted.
    // Throws FileError(generic, path) when reading fails or the stream is already closed.
    bool ReadLine(std::string& line);
    // Throws FileError(diskFull, path) if the system reports a failure; closed either way.
    void Close();

    bool IsOpen() const { return m_file != nullptr; }
    const std::string& path() const { return m_path; }

  private:
    bool ReadLineAcrossRefills(std::string& line);
    void Refill();

    std::unique_ptr<RawFile> m_file;
    std::string m_path;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_ended = false;      // 0x1A seen or the file exhausted
    bool m_pendingCr = false;  // a CR at the end of a buffer whose partner is not read yet
};

// Output side of a text-mode file: every LF is written as CR LF, nothing else is added.
class TextWriter {
  public:
    TextWriter(std::unique_ptr<RawFile> file, std::string path);
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;
    // Writes out the buffer and closes a stream that is still open; a failure here is dropped.
    ~TextWriter();

    // Throws FileError(diskFull, path) when writing fails. Bytes that were buffered when a write
    // fails are dropped, so the file ends with what reached it before the failure.
    void Write(std::string_view text);
    // The same as Write(line) followed by Write("\n"), in one call.
    void WriteLine(std::string_view line);
    // WriteLine for a line known to hold no LF, such as a line read by ReadLine and converted with
    // a table whose replacements hold none: it is not searched for one.
    void WriteLineWithoutLf(std::string_view line);
    // Cuts the file to length zero. Throws FileError(diskFull, path) on failure.
    void Empty();
    // Writes out the buffer and closes; throws FileError(diskFull, path) after marking it closed.
    void Close();

    bool IsOpen() const { return m_file != nullptr; }
    const std::string& path() const { return m_path; }

  private:
    void Append(std::string_view bytes);
    void Flush();
    bool FlushAndClose() noexcept;

    std::unique_ptr<RawFile> m_file;
    std::string m_path;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;  // bytes of m_buffer waiting to be written
};

// Opens the streams with the path recorded in absolute form. Null on failure, with the system's
// reason in *reason when asked for.
std::unique_ptr<TextReader> OpenTextReader(const std::string& path, std::string* reason = nullptr);
// The output is created if missing but not emptied: call Empty() once it is certain to be written.
std::unique_ptr<TextWriter> OpenTextWriter(const std::string& path, std::string* reason = nullptr);

// Converts every line of input into output, each followed by a line break. Both streams stay open;
// a FileError from reading or writing leaves at once.
void ConvertTextFile(TextReader& input, TextWriter& output, TargetFont font);

}  // namespace akkharin
