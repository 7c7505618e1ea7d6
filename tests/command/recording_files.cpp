#include "recording_files.h"

#include <utility>

#include "raw_file.h"

namespace akkharin::test {

namespace {

class RecordingRawFile final : public RawFile {
  public:
    RecordingRawFile(std::unique_ptr<RawFile> file, std::string name, RecordingFiles& recorder)
        : m_file(std::move(file)), m_name(std::move(name)), m_recorder(recorder) {}

    std::ptrdiff_t Read(std::span<char> buffer) override {
        return m_recorder.Record(m_name + ".Read") ? -1 : m_file->Read(buffer);
    }
    bool Write(std::span<const char> bytes) override {
        return !m_recorder.Record(m_name + ".Write") && m_file->Write(bytes);
    }
    bool Truncate() override {
        return !m_recorder.Record(m_name + ".Truncate") && m_file->Truncate();
    }
    // A failing close still releases the file, as a real failing close does.
    bool Close() override {
        const bool fails = m_recorder.Record(m_name + ".Close");
        return m_file->Close() && !fails;
    }

  private:
    std::unique_ptr<RawFile> m_file;
    std::string m_name;
    RecordingFiles& m_recorder;
};

}  // namespace

RecordingFiles::RecordingFiles(Timeline& timeline, std::optional<Fault> fault)
    : m_timeline(timeline), m_fault(std::move(fault)) {}

std::unique_ptr<TextReader> RecordingFiles::OpenInput(const std::string& path) {
    OpenedFile opened = OpenFileForReading(path);
    if (!opened.file) {
        m_timeline.push_back("open input failed");
        return nullptr;
    }
    m_timeline.push_back("open input");
    return std::make_unique<TextReader>(
        std::make_unique<RecordingRawFile>(std::move(opened.file), "input", *this),
        AbsolutePath(path));
}

std::unique_ptr<TextWriter> RecordingFiles::OpenOutput(const std::string& path) {
    OpenedFile opened = OpenFileForWriting(path);
    if (!opened.file) {
        m_timeline.push_back("open output failed");
        return nullptr;
    }
    m_timeline.push_back("open output");
    return std::make_unique<TextWriter>(
        std::make_unique<RecordingRawFile>(std::move(opened.file), "output", *this),
        AbsolutePath(path));
}

bool RecordingFiles::Record(const std::string& call) {
    const int nth = ++m_calls[call];
    const bool fails = m_fault && m_fault->call == call && m_fault->nth == nth;
    m_timeline.push_back(fails ? call + " (fails)" : call);
    return fails;
}

}  // namespace akkharin::test
