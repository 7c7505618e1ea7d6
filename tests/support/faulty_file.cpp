/*
 * Logs and counts the calls made to a test's files and makes the chosen one fail, passing the
 * others on to the real file. Every FaultyFile method asks Fails first, which joins the file's
 * name and the call's.
 */
#include "support/faulty_file.h"

#include <gtest/gtest.h>

#include <utility>

namespace akkharin::test {

FileCalls::FileCalls(std::vector<std::string>& log, std::optional<Fault> fault)
    : m_log(log), m_fault(std::move(fault)) {}

bool FileCalls::Record(const std::string& call) {
    // A new name starts at zero, so ordinals begin at 1. Each full name has its own count:
    // {"output.Write", 2} is unaffected by "input.Read".
    const int nth = ++m_made[call];
    const bool fails = m_fault && m_fault->call == call && m_fault->nth == nth;
    m_log.push_back(fails ? call + " (fails)" : call);
    return fails;
}

FaultyFile::FaultyFile(std::unique_ptr<RawFile> file, std::string name, FileCalls& calls)
    : m_file(std::move(file)), m_name(std::move(name)), m_calls(calls) {}

std::ptrdiff_t FaultyFile::Read(std::span<char> buffer) {
    return Fails("Read") ? -1 : m_file->Read(buffer);
}

bool FaultyFile::Write(std::span<const char> bytes) {
    return !Fails("Write") && m_file->Write(bytes);
}

bool FaultyFile::Truncate() {
    return !Fails("Truncate") && m_file->Truncate();
}

bool FaultyFile::Close() {
    const bool fails = Fails("Close");
    if (m_closed) {
        return false;
    }
    m_closed = true;
    // The real Close stands first so that it runs even when a failure is due.
    return m_file->Close() && !fails;
}

bool FaultyFile::Fails(const char* call) {
    const std::string named = m_name + "." + call;
    if (m_closed) {
        ADD_FAILURE() << named << " after " << m_name << ".Close";
        return true;
    }
    return m_calls.Record(named);
}

}  // namespace akkharin::test
