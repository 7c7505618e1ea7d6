#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "raw_file.h"

namespace akkharin::testing {

enum class Call { read, write, truncate, close };

// Shared by every ScriptedFile of one run, so that "the Nth Close" counts over both files.
struct CallScript {
    Call failing = Call::read;
    int failAt = 0;  // the ordinal of the failing call of that kind; 0: nothing fails
    std::array<int, 4> made{};

    // Counts the call and says whether it is the one that fails.
    bool Fails(Call call) {
        const int ordinal = ++made[static_cast<std::size_t>(call)];
        return call == failing && ordinal == failAt;
    }
    int Made(Call call) const { return made[static_cast<std::size_t>(call)]; }
};

// What the test knows of one file: the bytes it must hold on disk, judged only from the calls that
// succeeded, and how it was used.
struct FileRecord {
    std::string image;  // the file's bytes as the successful calls leave them
    std::vector<std::size_t> writeSizes;
    int closes = 0;
    bool usedAfterClose = false;
};

// Passes every call on to a real file, except the one the script makes fail. A failing Read,
// Write or Truncate does not reach the file at all; a failing Close still releases it, as the
// system does.
class ScriptedFile final : public RawFile {
  public:
    ScriptedFile(std::unique_ptr<RawFile> inner, CallScript& script, FileRecord& record)
        : m_inner(std::move(inner)), m_script(script), m_record(record) {}

    std::ptrdiff_t Read(std::span<char> buffer) override {
        Check();
        return m_script.Fails(Call::read) ? -1 : m_inner->Read(buffer);
    }
    bool Write(std::span<const char> bytes) override {
        Check();
        if (m_script.Fails(Call::write) || !m_inner->Write(bytes)) {
            return false;
        }
        m_record.image.append(bytes.data(), bytes.size());
        m_record.writeSizes.push_back(bytes.size());
        return true;
    }
    bool Truncate() override {
        Check();
        if (m_script.Fails(Call::truncate) || !m_inner->Truncate()) {
            return false;
        }
        m_record.image.clear();
        return true;
    }
    bool Close() override {
        Check();
        ++m_record.closes;
        const bool fails = m_script.Fails(Call::close);
        return m_inner->Close() && !fails;
    }

  private:
    void Check() {
        if (m_record.closes > 0) {
            m_record.usedAfterClose = true;
        }
    }

    std::unique_ptr<RawFile> m_inner;
    CallScript& m_script;
    FileRecord& m_record;
};

}  // namespace akkharin::testing
