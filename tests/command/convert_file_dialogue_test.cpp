/*
 * Runs the whole file conversion dialogue against real files in a work folder, with a scripted
 * user in place of the pickers, the font dialog and the messages. Prompts and, where
 * RecordingFiles is passed in, file operations land in one timeline, so their order relative to
 * each other can be checked. After each run the tests look at the bytes left on disk and at the
 * font code, which is passed by reference and may be changed by the run.
 */
#include "convert_file_dialogue.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue_texts.h"
#include "raw_file.h"
#include "recording_files.h"
#include "scripted_user.h"
#include "support/file_bytes.h"
#include "support/work_folder.h"
#include "timeline.h"

namespace akkharin::test {
namespace {

using namespace said;

// Differs from the codes chosen in the road table, 3 and 1, so there a run that changes the font
// can be told from one that leaves it alone.
constexpr TargetFont kFontBefore = 4;  // the main window's code before the run
const std::string kInput = "aa .t\n";
// At 9 bytes this is longer than the 5 bytes that kInput becomes in the full run. If the output
// were not cut first, the tail "me\r\n" would remain behind the new text.
const std::string kExisting = "keep me\r\n";

// Every case starts with these files; pickers answer with names in the folder.
void PutStartingFiles(const WorkFolder& folder) {
    WriteFileBytes(folder.Path("in.txt"), kInput);
    WriteFileBytes(folder.Path("existing.txt"), kExisting);
    WriteFileBytes(folder.Path("empty.txt"), "");
    // Needed by the road that spells the input as sub/../in.txt, a path that may not resolve
    // unless the folder exists.
    std::filesystem::create_directory(folder.Path("sub"));
}

// Works on its own copy, so the road's row keeps its bare names. Only Pick answers hold a path;
// Cancel and Font pass through unchanged.
std::deque<Answer> InFolder(std::deque<Answer> answers, const WorkFolder& folder) {
    for (Answer& answer : answers) {
        if (Pick* pick = std::get_if<Pick>(&answer)) {
            pick->path = folder.Path(pick->path);
        }
    }
    return answers;
}

// "<dir>/" in an event stands for the folder, as its paths begin.
Timeline InFolder(Timeline timeline, const WorkFolder& folder) {
    constexpr std::string_view kFolder = "<dir>/";
    for (std::string& event : timeline) {
        // Replaces the first mark in an event and leaves events without one as they are. The
        // expected failure text for <dir>/missing.txt thus names the real path, which is known
        // only once the folder has been made.
        if (const std::size_t at = event.find(kFolder); at != std::string::npos) {
            event.replace(at, kFolder.size(), folder.Path(""));
        }
    }
    return timeline;
}

struct Road {
    const char* name;
    // Given in the order the dialogue asks. On a road that converts, the last one must be a Font,
    // because the test reads the expected code from it and std::get throws on another kind.
    std::deque<Answer> answers;
    Timeline milestones;  // "<dir>/" stands for the folder
    const char* outputName;
    // An empty string is not the same as nullopt: it means that the file exists and has no bytes,
    // as when a new output was opened and the font dialog then cancelled.
    std::optional<std::string> outputAfter;  // nullopt: the file must not exist
    bool converts;                           // the run gets past the font dialog
};

// The roads follow the dialogue step by step, each stopping a little later than the one before, up
// to full runs. Together they fix that an existing output is cut only after a font has been
// chosen, and that a file already opened is closed on every way out.
TEST(ConvertFileDialogue, EveryRoadShowsItsMessagesAndLeavesTheFilesAsItShould) {
    const Road roads[] = {
        {"input picker cancelled",
         {Cancel{}},
         {kFirst, kPickInput},
         "new.txt",
         std::nullopt,
         false},
        {"input extension is not txt",
         {Pick{"in.doc"}},
         {kFirst, kPickInput, kWrongExtension},
         "new.txt",
         std::nullopt,
         false},
        {"input does not exist",
         {Pick{"missing.txt"}},
         {kFirst, kPickInput, "open input failed", OpenFailure("<dir>/missing.txt")},
         "new.txt",
         std::nullopt,
         false},
        {"output picker cancelled",
         {Pick{"in.txt"}, Cancel{}},
         {kFirst, kPickInput, "open input", kSecond, kPickOutput, "input.Close"},
         "new.txt",
         std::nullopt,
         false},
        {"output extension is not txt",
         {Pick{"in.txt"}, Pick{"new.text"}},
         {kFirst, kPickInput, "open input", kSecond, kPickOutput, kWrongExtension, "input.Close"},
         "new.text",
         std::nullopt,
         false},
        {"output extension is not txt, existing file",
         {Pick{"in.txt"}, Pick{"existing.txt.bak"}},
         {kFirst, kPickInput, "open input", kSecond, kPickOutput, kWrongExtension, "input.Close"},
         "existing.txt.bak",
         std::nullopt,
         false},
        {"output named exactly as the input",
         {Pick{"in.txt"}, Pick{"in.txt"}},
         {kFirst, kPickInput, "open input", kSecond, kPickOutput, kSameNames, "input.Close"},
         "in.txt",
         kInput,
         false},
        {"output is the input spelt another way",
         {Pick{"in.txt"}, Pick{"sub/../in.txt"}},
         {kFirst, kPickInput, "open input", kSecond, kPickOutput, "open output failed",
          OpenFailure("<dir>/sub/../in.txt"), "input.Close"},
         "in.txt",
         kInput,
         false},
#ifdef _WIN32
        // Windows ignores letter case in file names, so this is the input again, held by the input.
        {"output is the input in other letter case",
         {Pick{"in.txt"}, Pick{"IN.TXT"}},
         {kFirst, kPickInput, "open input", kSecond, kPickOutput, "open output failed",
          OpenFailure("<dir>/IN.TXT"), "input.Close"},
         "in.txt",
         kInput,
         false},
#endif
        {"font dialog cancelled, new output",
         {Pick{"in.txt"}, Pick{"new.txt"}, Cancel{}},
         {kFirst, kPickInput, "open input", kSecond, kPickOutput, "open output", kChooseFont,
          "output.Close", "input.Close"},
         "new.txt",
         "",
         false},
        // The seam answers a font dialog that could not be created like Cancel: no code to take.
        {"font dialog cancelled or not created, existing output keeps its bytes",
         {Pick{"in.txt"}, Pick{"existing.txt"}, Cancel{}},
         {kFirst, kPickInput, "open input", kSecond, kPickOutput, "open output", kChooseFont,
          "output.Close", "input.Close"},
         "existing.txt",
         kExisting,
         false},
        {"full run over an existing, longer output",
         {Pick{"in.txt"}, Pick{"existing.txt"}, Font{3}},
         {kFirst, kPickInput, "open input", kSecond, kPickOutput, "open output", kChooseFont,
          "output.Truncate", kFinished, "input.Close", "output.Close"},
         "existing.txt",
         "\x8C \xA0\r\n",
         true},
        {"empty input",
         {Pick{"empty.txt"}, Pick{"new.txt"}, Font{1}},
         {kFirst, kPickInput, "open input", kSecond, kPickOutput, "open output", kChooseFont,
          "output.Truncate", kFinished, "input.Close", "output.Close"},
         "new.txt",
         "",
         true},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // A new folder for each road, so that files made or changed on one road cannot affect the
        // next.
        WorkFolder folder;
        PutStartingFiles(folder);
        // Shared by the user and the files below, and declared before them because both are given
        // it to write to.
        Timeline timeline;
        ScriptedUser user(timeline, InFolder(road.answers, folder));
        RecordingFiles files(timeline);
        TargetFont font = kFontBefore;

        RunConvertFileDialogue(user, files, font);

        EXPECT_EQ(Milestones(timeline), InFolder(road.milestones, folder));
        EXPECT_TRUE(user.AllAnswered());
        // Compares optionals, so a file that is missing and a file that is empty count as
        // different results.
        EXPECT_EQ(ReadFileBytes(folder.Path(road.outputName)), road.outputAfter);
        // Holds on every road, including those where the user picks the input as the output.
        EXPECT_EQ(ReadFileBytes(folder.Path("in.txt")), kInput);
        if (road.converts) {
            // The code chosen must reach the caller's variable, while a run that ends earlier must
            // leave it at its old value.
            EXPECT_EQ(font, std::get<Font>(road.answers.back()).code);
        } else {
            EXPECT_EQ(font, kFontBefore);
            EXPECT_EQ(ReadsAndWrites(timeline), 0) << "nothing is read or written before a font";
        }
    }
}

struct FontCase {
    TargetFont font;
    std::string output;
};

TEST(ConvertFileDialogue, FullRunWritesTheChosenFontsBytes) {
    // The line ends are mixed on purpose: the second line ends in a bare LF, yet each expected
    // output has CRLF throughout. The first line matters too, as its .t is the only letter here
    // that LeedsBit and Times Norman write differently, CA against A0.
    const std::string input = "aa .t\r\n~N.m\n\"n\r\n";
    const FontCase cases[] = {
        {fontCSX, "\xE0 \xF1\r\n\xA5\xFC\r\n\xEF\r\n"},
        {fontLeedsBit, "\x8C \xCA\r\n\x84\xB5\r\n\xBA\r\n"},
        {fontTimesNorman, "\x8C \xA0\r\n\x84\xB5\r\n\xBA\r\n"},
        {fontVriRomanPali, "\xB1 \xB5\r\n\xD1\xBD\r\n\xAA\r\n"},
        {fontSktTimes, "\xE6 \xA5\r\n\xD1\xB5\r\n\xB3\r\n"},
        {6, "aa .t\r\n~N.m\r\n\"n\r\n"},  // names no font: lines pass unchanged
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE("font " + std::to_string(c.font));
        WorkFolder folder;
        WriteFileBytes(folder.Path("in.txt"), input);
        Timeline timeline;
        ScriptedUser user(
            timeline, {Pick{folder.Path("in.txt")}, Pick{folder.Path("out.txt")}, Font{c.font}});
        TargetFont font = kFontBefore;

        // This overload takes no files object, so nothing records file operations and the timeline
        // can be compared whole, prompts only.
        RunConvertFileDialogue(user, font);  // the files on disk, as the program opens them

        EXPECT_EQ(timeline,
                  (Timeline{kFirst, kPickInput, kSecond, kPickOutput, kChooseFont, kFinished}));
        EXPECT_EQ(ReadFileBytes(folder.Path("out.txt")), c.output);
        EXPECT_EQ(ReadFileBytes(folder.Path("in.txt")), input);
        // Code 6 is stored as well, although it names no font.
        EXPECT_EQ(font, c.font);
    }
}

TEST(ConvertFileDialogue, BothFilesAreHeldWhileTheCompletionMessageShows) {
    WorkFolder folder;
    WriteFileBytes(folder.Path("in.txt"), "~naa.na\n");
    const std::string in = folder.Path("in.txt");
    const std::string out = folder.Path("out.txt");
    Timeline timeline;
    ScriptedUser user(timeline, {Pick{in}, Pick{out}, Font{fontCSX}});
    // Counts the looks, because the checks inside the callback would pass unnoticed if the
    // completion message never came.
    int looked = 0;
    user.whileShowing = [&](const std::string& text) {
        if (text != "Finished Translating!") {
            return;
        }
        ++looked;
        // Even reading must be refused, for the input as for the output: the run still holds both
        // files while the message is on screen, and closes them only afterwards.
        EXPECT_EQ(OpenFileForReading(in).file, nullptr);
        EXPECT_EQ(OpenFileForWriting(in).file, nullptr);
        EXPECT_EQ(OpenFileForReading(out).file, nullptr);
        EXPECT_EQ(OpenFileForWriting(out).file, nullptr);
    };
    TargetFont font = kFontBefore;

    RunConvertFileDialogue(user, font);

    EXPECT_EQ(looked, 1);
    // The final a is written as \x61 because a plain a is a hex digit and would be taken into the
    // escape before it. By letter, ~n gives A4, aa gives E0, .n gives F5 and a stays 61.
    EXPECT_EQ(ReadFileBytes(folder.Path("out.txt")), "\xA4\xE0\xF5\x61\r\n");
    EXPECT_NE(OpenFileForReading(in).file, nullptr) << "the input is released";
    EXPECT_NE(OpenFileForWriting(out).file, nullptr) << "the output is released";
}

}  // namespace
}  // namespace akkharin::test
