#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "convert_text_file.h"
#include "file_error.h"
#include "scripted_file.h"
#include "temp_files.h"
#include "text_stream.h"

namespace akkharin {
namespace {

using testing::Call;
using testing::CallScript;
using testing::FileRecord;
using testing::ReadBytes;
using testing::ScriptedFile;
using testing::TempDir;
using testing::WriteBytes;

constexpr TargetFont kNoFont = 0;
const std::string kOldOutput = "what the output held before";

// Lines of many lengths, so that line ends fall anywhere in the buffers; about ten buffers' worth.
std::string MakeInput() {
    std::string input;
    for (int i = 0; i < 3000; ++i) {
        input += "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 17), '.');
        input += '\n';
    }
    return input;
}

std::string AsWritten(const std::string& text) {
    std::string bytes;
    for (const char c : text) {
        if (c == '\n') {
            bytes += '\r';
        }
        bytes += c;
    }
    return bytes;
}

std::unique_ptr<RawFile> Scripted(OpenedFile opened, CallScript& script, FileRecord& record) {
    if (!opened.file) {
        throw std::runtime_error("cannot open a test file: " + opened.reason);
    }
    return std::make_unique<ScriptedFile>(std::move(opened.file), script, record);
}

// The convert command's own order: open the input, then the output; empty the output; convert;
// close the input, then the output. On a failure the streams are destroyed as the error leaves,
// the output first.
void ConvertAsTheCommandDoes(const std::string& in, const std::string& out, CallScript& script,
                             FileRecord& inRecord, FileRecord& outRecord) {
    TextReader input(Scripted(OpenFileForReading(in), script, inRecord), AbsolutePath(in));
    TextWriter output(Scripted(OpenFileForWriting(out), script, outRecord), AbsolutePath(out));
    output.Empty();
    ConvertTextFile(input, output, kNoFont);
    input.Close();
    output.Close();
}

struct Outcome {
    std::optional<FileError> error;
    FileRecord in;
    FileRecord out;
};

class FailureSweep : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(m_in, m_input);
        WriteBytes(m_out, kOldOutput);
    }

    Outcome Convert(CallScript& script) {
        WriteBytes(m_out, kOldOutput);
        Outcome outcome;
        outcome.out.image = kOldOutput;
        try {
            ConvertAsTheCommandDoes(m_in, m_out, script, outcome.in, outcome.out);
        } catch (const FileError& error) {
            outcome.error = error;
        }
        return outcome;
    }

    // What the output holds when reading fails after `buffersRead` whole buffers: every line
    // complete within them, each with its CR LF.
    std::string OutputAfterReading(int buffersRead) const {
        const std::string seen = m_input.substr(0, static_cast<std::size_t>(buffersRead) * 4096);
        return AsWritten(seen.substr(0, seen.rfind('\n') + 1));
    }

    void CheckFilesAfterwards(const Outcome& outcome) const {
        EXPECT_EQ(ReadBytes(m_in), m_input);
        EXPECT_EQ(ReadBytes(m_out), outcome.out.image);
        EXPECT_EQ(outcome.in.closes, 1);
        EXPECT_EQ(outcome.out.closes, 1);
        EXPECT_FALSE(outcome.in.usedAfterClose);
        EXPECT_FALSE(outcome.out.usedAfterClose);
        // Both are released: each opens again at once.
        EXPECT_NE(OpenFileForReading(m_in).file, nullptr);
        EXPECT_NE(OpenFileForWriting(m_out).file, nullptr);
    }

    TempDir m_dir;
    const std::string m_in = m_dir / "in.txt";
    const std::string m_out = m_dir / "out.txt";
    const std::string m_input = MakeInput();
    const std::string m_output = AsWritten(m_input);
};

TEST_F(FailureSweep, CleanRunConvertsEverything) {
    CallScript script;
    const Outcome outcome = Convert(script);
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_EQ(outcome.out.image, m_output);
    CheckFilesAfterwards(outcome);
    // Enough of each call for the sweeps below to mean something.
    EXPECT_GE(script.Made(Call::read), 10);
    EXPECT_GE(script.Made(Call::write), 10);
    EXPECT_EQ(script.Made(Call::truncate), 1);
    EXPECT_EQ(script.Made(Call::close), 2);
}

TEST_F(FailureSweep, EveryFailedReadReportsTheInput) {
    CallScript clean;
    Convert(clean);
    for (int n = 1; n <= clean.Made(Call::read); ++n) {
        SCOPED_TRACE("read " + std::to_string(n));
        CallScript script{Call::read, n};
        const Outcome outcome = Convert(script);
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_EQ(outcome.error->cause(), FileError::generic);
        EXPECT_EQ(outcome.error->path(), AbsolutePath(m_in));
        EXPECT_EQ(outcome.error->text(),
                  "An unknown error occurred while accessing " + AbsolutePath(m_in) + ".");
        EXPECT_EQ(outcome.out.image, OutputAfterReading(n - 1));
        CheckFilesAfterwards(outcome);
    }
}

TEST_F(FailureSweep, EveryFailedWriteReportsTheOutput) {
    CallScript clean;
    Convert(clean);
    for (int n = 1; n <= clean.Made(Call::write); ++n) {
        SCOPED_TRACE("write " + std::to_string(n));
        CallScript script{Call::write, n};
        const Outcome outcome = Convert(script);
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_EQ(outcome.error->cause(), FileError::diskFull);
        EXPECT_EQ(outcome.error->path(), AbsolutePath(m_out));
        EXPECT_EQ(outcome.error->text(), "Disk full while accessing " + AbsolutePath(m_out) + ".");
        // The buffer that failed is not offered again, so the file ends where the failure was.
        EXPECT_EQ(outcome.out.image, m_output.substr(0, static_cast<std::size_t>(n - 1) * 4096));
        CheckFilesAfterwards(outcome);
    }
}

TEST_F(FailureSweep, FailedEmptyingLeavesTheOldOutput) {
    CallScript script{Call::truncate, 1};
    const Outcome outcome = Convert(script);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->cause(), FileError::diskFull);
    EXPECT_EQ(outcome.error->path(), AbsolutePath(m_out));
    EXPECT_EQ(outcome.out.image, kOldOutput);
    EXPECT_EQ(script.Made(Call::read), 0);
    CheckFilesAfterwards(outcome);
}

TEST_F(FailureSweep, FailedCloseReportsThatFileAndStillClosesBoth) {
    const std::string paths[] = {AbsolutePath(m_in), AbsolutePath(m_out)};  // closing order
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE("close " + std::to_string(n));
        CallScript script{Call::close, n};
        const Outcome outcome = Convert(script);
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_EQ(outcome.error->cause(), FileError::diskFull);
        EXPECT_EQ(outcome.error->path(), paths[n - 1]);
        EXPECT_EQ(outcome.error->text(), "Disk full while accessing " + paths[n - 1] + ".");
        EXPECT_EQ(outcome.out.image, m_output);
        CheckFilesAfterwards(outcome);
    }
}

}  // namespace
}  // namespace akkharin
