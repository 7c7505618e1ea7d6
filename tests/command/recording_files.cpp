/*
 * Opens real files and wraps them in a FaultyFile before handing them to the reader or writer, so
 * their calls pass through the shared m_calls. Opening itself is recorded here.
 */
#include "recording_files.h"

#include <utility>

#include "raw_file.h"

namespace akkharin::test {

RecordingFiles::RecordingFiles(Timeline& timeline, std::optional<Fault> fault)
    : m_timeline(timeline), m_calls(timeline, std::move(fault)) {}

std::unique_ptr<TextReader> RecordingFiles::OpenInput(const std::string& path) {
    OpenedFile opened = OpenFileForReading(path);
    // A failed open is reported by a null result and its own timeline entry, not by an exception.
    if (!opened.file) {
        m_timeline.push_back("open input failed");
        return nullptr;
    }
    m_timeline.push_back("open input");
    // The reader gets the absolute path, which is the form the tests expect in a FileError.
    return std::make_unique<TextReader>(
        std::make_unique<FaultyFile>(std::move(opened.file), "input", m_calls), AbsolutePath(path));
}

std::unique_ptr<TextWriter> RecordingFiles::OpenOutput(const std::string& path) {
    OpenedFile opened = OpenFileForWriting(path);
    if (!opened.file) {
        m_timeline.push_back("open output failed");
        return nullptr;
    }
    m_timeline.push_back("open output");
    return std::make_unique<TextWriter>(
        std::make_unique<FaultyFile>(std::move(opened.file), "output", m_calls),
        AbsolutePath(path));
}

}  // namespace akkharin::test
