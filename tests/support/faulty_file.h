#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "raw_file.h"

namespace akkharin::test {

// The call to make fail: the nth call of that name, such as {"input.Read", 2} (a literal).
struct Fault {
    std::string_view call;
    int nth = 1;
};

// The calls made to the files of one test, logged in the order they were made ("input.Read",
// "output.Close", the failing one as "output.Write (fails)"), and the one call that fails. All the
// files of a test share one, so that the log shows the order between them; the test may log
// events of its own there too.
class FileCalls {
  public:
    explicit FileCalls(std::vector<std::string>& log, std::optional<Fault> fault = std::nullopt);

    // Logs the call; true when it is the one to fail.
    bool Record(const std::string& call);

  private:
    std::vector<std::string>& m_log;
    std::optional<Fault> m_fault;
    std::map<std::string, int> m_made;
};

// A real file whose every call is logged under its name ("input" makes "input.Read"), any one of
// which can be made to fail. A failing Read, Write or Truncate never reaches the file; a failing
// Close still releases it, as the system's own does. A call after Close fails the test: the
// streams must never make one.
class FaultyFile final : public RawFile {
  public:
    FaultyFile(std::unique_ptr<RawFile> file, std::string name, FileCalls& calls);

    std::ptrdiff_t Read(std::span<char> buffer) override;
    bool Write(std::span<const char> bytes) override;
    bool Truncate() override;
    bool Close() override;

  private:
    // Logs the call; true when it must fail, the file being closed or the fault falling on it.
    bool Fails(const char* call);

    std::unique_ptr<RawFile> m_file;
    std::string m_name;
    FileCalls& m_calls;
    bool m_closed = false;
};

}  // namespace akkharin::test
