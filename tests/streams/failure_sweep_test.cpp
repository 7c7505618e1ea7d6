/*
 * Converts a file through streams that can be made to fail at a chosen call, and checks the error
 * reported, the bytes left in the output and the release of both files. Convert resets the output,
 * wraps both files in a FaultyFile that logs its calls, and returns the log together with the
 * error, if there was one. The sweeps first make a clean run to learn how often a call happens,
 * then repeat the conversion once for each occurrence, failing the first, the second and so on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "akkharin/text_file.h"
#include "file_error.h"
#include "support/faulty_file.h"
#include "support/file_bytes.h"
#include "support/work_folder.h"

namespace akkharin {
namespace {

using test::Fault;
using test::FaultyFile;
using test::FileCalls;
using test::ReadFileBytes;
using test::WorkFolder;
using test::WriteFileBytes;

// Code 0 leaves lines as they are, so the expected output is the input with its line ends expanded
// and nothing else.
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

// Throws something other than FileError when the open itself fails, so that Convert does not catch
// it and mistake a broken setup for the fault under test. The name becomes the prefix in the log,
// as in "input.Read".
std::unique_ptr<RawFile> Faulty(OpenedFile opened, const char* name, FileCalls& calls) {
    if (!opened.file) {
        throw std::runtime_error("cannot open a test file: " + opened.reason);
    }
    return std::make_unique<FaultyFile>(std::move(opened.file), name, calls);
}

// The convert command's own order: open the input, then the output; empty the output; convert;
// close the input, then the output. On a failure the streams are destroyed as the error leaves,
// the output first.
void ConvertAsTheCommandDoes(const std::string& in, const std::string& out, FileCalls& calls) {
    TextReader input(Faulty(OpenFileForReading(in), "input", calls), AbsolutePath(in));
    TextWriter output(Faulty(OpenFileForWriting(out), "output", calls), AbsolutePath(out));
    output.Empty();
    ConvertTextFile(input, output, kNoFont);
    // If this close throws, the explicit close of the output is skipped; its destruction then has
    // to finish the file.
    input.Close();
    output.Close();
}

struct Outcome {
    std::optional<FileError> error;
    std::vector<std::string> calls;

    // Compares the whole string, so a call logged as "input.Close (fails)" does not count as
    // "input.Close".
    int Made(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

class FailureSweep : public ::testing::Test {
  protected:
    void SetUp() override { WriteFileBytes(m_in, m_input); }

    // May be called repeatedly in one test, since each call puts the old output back first. By the
    // time the handler runs, both streams have been destroyed, so the log already includes their
    // closes.
    Outcome Convert(std::optional<Fault> fault) {
        WriteFileBytes(m_out, kOldOutput);
        Outcome outcome;
        FileCalls calls(outcome.calls, std::move(fault));
        try {
            ConvertAsTheCommandDoes(m_in, m_out, calls);
        } catch (const FileError& error) {
            outcome.error = error;
        }
        return outcome;
    }

    // What the output holds when reading fails after `buffersRead` whole buffers: every line
    // complete within them, each with its CR LF.
    std::string OutputAfterReading(int buffersRead) const {
        // 4096 is the size of the stream buffers. For 0 buffers the text is empty, rfind gives
        // npos, and npos + 1 wraps to 0, which yields an empty output. A count beyond the end of
        // the input is cut to the whole text by substr.
        const std::string seen = m_input.substr(0, static_cast<std::size_t>(buffersRead) * 4096);
        return AsWritten(seen.substr(0, seen.rfind('\n') + 1));
    }

    void CheckFilesAfterwards(const Outcome& outcome) const {
        EXPECT_EQ(ReadFileBytes(m_in), m_input);
        // A close that failed counts as the one close: it must be neither repeated nor left out.
        EXPECT_EQ(outcome.Made("input.Close") + outcome.Made("input.Close (fails)"), 1);
        EXPECT_EQ(outcome.Made("output.Close") + outcome.Made("output.Close (fails)"), 1);
        // Both are released: each opens again at once.
        EXPECT_NE(OpenFileForReading(m_in).file, nullptr);
        EXPECT_NE(OpenFileForWriting(m_out).file, nullptr);
    }

    // The folder comes first because the paths below are built from it, and m_input must stand
    // before m_output for the same reason. Members are initialised in this order.
    WorkFolder m_dir;
    const std::string m_in = m_dir.Path("in.txt");
    const std::string m_out = m_dir.Path("out.txt");
    const std::string m_input = MakeInput();
    const std::string m_output = AsWritten(m_input);
};

TEST_F(FailureSweep, CleanRunConvertsEverything) {
    const Outcome outcome = Convert(std::nullopt);
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_EQ(ReadFileBytes(m_out), m_output);
    CheckFilesAfterwards(outcome);
    // Enough of each call for the sweeps below to mean something.
    EXPECT_GE(outcome.Made("input.Read"), 10);
    EXPECT_GE(outcome.Made("output.Write"), 10);
    EXPECT_EQ(outcome.Made("output.Truncate"), 1);
    std::vector<std::string> closes;
    // The filter keeps the order of the log, so this also proves that the input is closed before
    // the output.
    std::copy_if(outcome.calls.begin(), outcome.calls.end(), std::back_inserter(closes),
                 [](const std::string& call) { return call.ends_with(".Close"); });
    EXPECT_EQ(closes, (std::vector<std::string>{"input.Close", "output.Close"}));
}

TEST_F(FailureSweep, EveryFailedReadReportsTheInput) {
    const int reads = Convert(std::nullopt).Made("input.Read");
    for (int n = 1; n <= reads; ++n) {
        SCOPED_TRACE("read " + std::to_string(n));
        const Outcome outcome = Convert(Fault{"input.Read", n});
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_EQ(outcome.error->cause(), FileError::generic);
        EXPECT_EQ(outcome.error->path(), AbsolutePath(m_in));
        EXPECT_EQ(outcome.error->text(),
                  "An unknown error occurred while accessing " + AbsolutePath(m_in) + ".");
        // When read n fails, n - 1 buffers have arrived. For n = 3 that is 8192 bytes, cut back to
        // the last line end; the lines still waiting in the writer's buffer must reach the file
        // all the same.
        EXPECT_EQ(ReadFileBytes(m_out), OutputAfterReading(n - 1));
        CheckFilesAfterwards(outcome);
    }
}

TEST_F(FailureSweep, EveryFailedWriteReportsTheOutput) {
    const int writes = Convert(std::nullopt).Made("output.Write");
    for (int n = 1; n <= writes; ++n) {
        SCOPED_TRACE("write " + std::to_string(n));
        const Outcome outcome = Convert(Fault{"output.Write", n});
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_EQ(outcome.error->cause(), FileError::diskFull);
        EXPECT_EQ(outcome.error->path(), AbsolutePath(m_out));
        EXPECT_EQ(outcome.error->text(), "Disk full while accessing " + AbsolutePath(m_out) + ".");
        // The buffer that failed is not offered again, so the file ends where the failure was.
        EXPECT_EQ(ReadFileBytes(m_out), m_output.substr(0, static_cast<std::size_t>(n - 1) * 4096));
        CheckFilesAfterwards(outcome);
    }
}

TEST_F(FailureSweep, FailedEmptyingLeavesTheOldOutput) {
    const Outcome outcome = Convert(Fault{"output.Truncate", 1});
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->cause(), FileError::diskFull);
    EXPECT_EQ(outcome.error->path(), AbsolutePath(m_out));
    EXPECT_EQ(ReadFileBytes(m_out), kOldOutput);
    // Nothing may be read before the output has been emptied.
    EXPECT_EQ(outcome.Made("input.Read"), 0);
    CheckFilesAfterwards(outcome);
}

TEST_F(FailureSweep, FailedCloseReportsThatFileAndStillClosesBoth) {
    struct Case {
        const char* call;
        std::string path;
    };
    const Case cases[] = {{"input.Close", AbsolutePath(m_in)},
                          {"output.Close", AbsolutePath(m_out)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const Outcome outcome = Convert(Fault{c.call, 1});
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_EQ(outcome.error->cause(), FileError::diskFull);
        EXPECT_EQ(outcome.error->path(), c.path);
        EXPECT_EQ(outcome.error->text(), "Disk full while accessing " + c.path + ".");
        // Either close comes after the conversion, so the output must be complete even when it is
        // the input whose close fails.
        EXPECT_EQ(ReadFileBytes(m_out), m_output);
        CheckFilesAfterwards(outcome);
    }
}

}  // namespace
}  // namespace akkharin
