/*
 * Breaks one file operation per case while the convert dialogue runs on real files, and checks
 * what is left behind. A scripted user picks the input, the output and a font, and RecordingFiles
 * puts the file calls on the same timeline as the questions. The FileError must come out of
 * RunConvertFileDialogue with the right cause and path; after that the order of events, the font,
 * the bytes on disk and the release of both files are checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "convert_file_dialogue.h"
#include "dialogue_texts.h"
#include "file_error.h"
#include "raw_file.h"
#include "recording_files.h"
#include "scripted_user.h"
#include "support/file_bytes.h"
#include "support/work_folder.h"
#include "timeline.h"

namespace akkharin::test {
namespace {

using namespace said;

// Long enough that the reader refills its buffer and the writer writes out while converting.
std::string Repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += line;
    }
    return text;
}
// 12,000 bytes in 6-byte lines. A line shrinks to 5 bytes in kOutput: "aa" and ".t" become one
// byte apiece, while "\n" grows to "\r\n".
const std::string kInput = Repeated("aa .t\n", 2000);
const std::string kOutput = Repeated("\x8C \xCA\r\n", 2000);  // in LeedsBit

enum class OutputAfter { complete, linesBeforeTheFailure, unchecked };

struct FaultCase {
    const char* name;
    Fault fault;
    FileError::Cause cause;
    bool aboutInput;  // the error names the input rather than the output
    // Successful reads and writes are filtered out before comparing, but a failed one stays,
    // because its " (fails)" ending makes it a different entry.
    Timeline milestones;
    OutputAfter output;
};

const Timeline kUpToFont = {kFirst,      kPickInput,    "open input", kSecond,
                            kPickOutput, "open output", kChooseFont};

Timeline UpToFontAnd(const Timeline& rest) {
    Timeline whole = kUpToFont;
    whole.insert(whole.end(), rest.begin(), rest.end());
    return whole;
}

// The closing order depends on where the failure falls. Up to the end of converting, the output is
// closed before the input; once kFinished has been shown, the input is closed first, and the
// output is closed even if that fails.
TEST(ConvertFileDialogue, FileErrorsLeaveTheCommandWithBothFilesClosedOutputFirst) {
    const FaultCase cases[] = {
        {"reading fails in the middle of the input",
         {"input.Read", 2},
         FileError::generic,
         true,
         UpToFontAnd({"output.Truncate", "input.Read (fails)", "output.Close", "input.Close"}),
         OutputAfter::linesBeforeTheFailure},
        {"writing fails while converting",
         {"output.Write", 1},
         FileError::diskFull,
         false,
         UpToFontAnd({"output.Truncate", "output.Write (fails)", "output.Close", "input.Close"}),
         OutputAfter::unchecked},
        {"emptying the output fails",
         {"output.Truncate", 1},
         FileError::diskFull,
         false,
         UpToFontAnd({"output.Truncate (fails)", "output.Close", "input.Close"}),
         OutputAfter::unchecked},
        {"closing the input fails, the output is still closed",
         {"input.Close", 1},
         FileError::diskFull,
         true,
         UpToFontAnd({"output.Truncate", kFinished, "input.Close (fails)", "output.Close"}),
         OutputAfter::complete},
        {"closing the output fails",
         {"output.Close", 1},
         FileError::diskFull,
         false,
         UpToFontAnd({"output.Truncate", kFinished, "input.Close", "output.Close (fails)"}),
         OutputAfter::complete},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        WriteFileBytes(folder.Path("in.txt"), kInput);
        const std::string in = folder.Path("in.txt");
        const std::string out = folder.Path("out.txt");
        Timeline timeline;
        ScriptedUser user(timeline, {Pick{in}, Pick{out}, Font{fontLeedsBit}});
        RecordingFiles files(timeline, c.fault);
        // Starts on a different font from the scripted answer, so the later check can tell that
        // the choice was stored although the command failed.
        TargetFont font = fontCSX;

        try {
            RunConvertFileDialogue(user, files, font);
            // Does not end the test, so the checks below still run for this case.
            ADD_FAILURE() << "no file error left the command";
        } catch (const FileError& error) {
            EXPECT_EQ(error.cause(), c.cause);
            EXPECT_EQ(error.path(), AbsolutePath(c.aboutInput ? in : out));
        }

        EXPECT_EQ(Milestones(timeline), c.milestones);
        EXPECT_EQ(font, fontLeedsBit) << "the code is taken before converting starts";
        EXPECT_EQ(ReadFileBytes(folder.Path("in.txt")), kInput);
        const std::string written = ReadFileBytes(folder.Path("out.txt")).value_or("(missing)");
        if (c.output == OutputAfter::complete) {
            EXPECT_EQ(written, kOutput);
        } else if (c.output == OutputAfter::linesBeforeTheFailure) {
            EXPECT_FALSE(written.empty());
            EXPECT_LT(written.size(), kOutput.size());
            // A matching prefix alone would also accept a cut inside a line; the check for a final
            // "\r\n" rules that out.
            EXPECT_EQ(kOutput.substr(0, written.size()), written) << "only whole converted lines";
            EXPECT_EQ(written.substr(written.size() - 2), "\r\n");
        }
        // The user and the files object are still in scope here, so the release must come from the
        // command itself.
        EXPECT_NE(OpenFileForReading(in).file, nullptr) << "the input is released";
        EXPECT_NE(OpenFileForWriting(out).file, nullptr) << "the output is released";
    }
}

}  // namespace
}  // namespace akkharin::test
