#include "convert_text.h"

#include <poll.h>
#include <sys/stat.h>

#include "cli_error.h"

namespace akkharin::cli {

namespace {

// The converter's input and output are the command's files. The input is where the progress
// of a text is counted: the engine reads it block by block and knows nothing of terminals. Before
// it waits for a pipe or a terminal, what is converted so far is written out, so that lines typed
// or piped in come out as they come in.
class InputSource : public ByteSource {
  public:
    InputSource(InputFile& file, OutputFile& output, Progress& progress)
        : m_file(file), m_output(output), m_progress(progress) {
        struct stat status {};
        m_live = ::fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode);
    }
    std::size_t Read(std::span<char> buffer) override {
        if (m_live) {
            pollfd ready{m_file.fd(), POLLIN, 0};
            if (::poll(&ready, 1, 0) == 0) {
                m_output.WriteOut();
            }
        }
        const std::size_t n = m_file.Read(buffer);
        m_progress.Read(n);
        return n;
    }
    // Only a regular file is read ahead to tell a binary file: a pipe or a terminal is not waited
    // for, and a conversion from it goes on as the bytes come.
    bool Live() const override { return m_live; }

  private:
    InputFile& m_file;
    OutputFile& m_output;
    Progress& m_progress;
    bool m_live = false;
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
    InputSource source(input, output, progress);
    OutputSink sink(output);
    akkharin::ConvertText(source, sink, options, input.name(), Complain);
}

}  // namespace akkharin::cli
