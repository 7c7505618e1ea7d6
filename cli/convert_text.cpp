#include "convert_text.h"

#include <sys/stat.h>

#include "cli_error.h"

namespace akkharin::cli {

namespace {

// The converter's input and output are the command's files. The input is where the progress
// of a text is counted: the engine reads it block by block and knows nothing of terminals.
class InputSource : public ByteSource {
  public:
    InputSource(InputFile& file, Progress& progress) : m_file(file), m_progress(progress) {}
    std::size_t Read(std::span<char> buffer) override {
        const std::size_t n = m_file.Read(buffer);
        m_progress.Read(n);
        return n;
    }
    // Only a regular file is read ahead to tell a binary file: a pipe or a terminal is not waited
    // for, and a conversion from it goes on as the bytes come.
    bool Live() const override {
        struct stat status {};
        return ::fstat(m_file.fd(), &status) != 0 || !S_ISREG(status.st_mode);
    }

  private:
    InputFile& m_file;
    Progress& m_progress;
};

class OutputSink : public ByteSink {
  public:
    explicit OutputSink(OutputFile& file) : m_file(file) {}
    void Write(std::string_view bytes) override { m_file.Write(bytes); }
    std::span<char> Room(std::size_t size) override { return m_file.Room(size); }
    void Wrote(std::size_t count) override { m_file.Wrote(count); }

  private:
    OutputFile& m_file;
};

}  // namespace

void ConvertTextJob(InputFile& input, OutputFile& output, const akkharin::Options& options,
                    Progress& progress) {
    InputSource source(input, progress);
    OutputSink sink(output);
    akkharin::ConvertText(source, sink, options, input.name(), Complain);
}

}  // namespace akkharin::cli
