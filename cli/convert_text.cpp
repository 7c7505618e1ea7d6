#include "convert_text.h"

#include "cli_error.h"
#include "text/messages.h"

namespace akkharin::cli {

namespace {

// The converter's input and output are the command's files.
class InputSource : public ByteSource {
  public:
    explicit InputSource(InputFile& file) : m_file(file) {}
    std::size_t Read(std::span<char> buffer) override { return m_file.Read(buffer); }

  private:
    InputFile& m_file;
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

TextReport ConvertText(InputFile& input, OutputFile& output, const Options& options) {
    InputSource source(input);
    OutputSink sink(output);
    try {
        return ConvertNamedText(source, sink,
                                {options.from, options.to, options.lineEnd, options.conversion},
                                input.name(), Complain);
    } catch (const ConversionFailure& failure) {
        throw CliError(failure.what());
    }
}

}  // namespace akkharin::cli
