// "Convert a File" in the real program under Wine, through the real pickers, the font dialog and
// real files, from the first message to the main window taking input again.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "akkharin/fonts.h"
#include "convert_file_fixture.h"
#include "dialogue_texts.h"
#include "driver/unique_handle.h"
#include "expected_conversion.h"
#include "message_checks.h"
#include "resource.h"
#include "work_folder.h"

namespace akkharin::wine {
namespace {

// Two lines with CRLF ends. Tests in which the run stops early compare the input file with this
// text afterwards, to show that the run left it alone.
constexpr char kSampleText[] =
    "Evam me suta.m -- eka.m samaya.m bhagavaa\r\n~naa.na \"nga .dha\r\n";

struct FontCase {
    const char* name;
    int radioId;
    TargetFont font;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FontCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const FontCase& tested, std::ostream* out) {
    *out << tested.name;
}

// Each row pairs a radio button of the font dialog with the engine's value for the same font.
// CaseName turns the names into test names, so they must be unique and made of letters, digits and
// underscores.
const FontCase kFonts[] = {
    {"CSX", IDC_FONT_CSX, fontCSX},
    {"LeedsBit", IDC_FONT_LEEDSBIT, fontLeedsBit},
    {"TimesNorman", IDC_FONT_TIMES_NORMAN, fontTimesNorman},
    {"VriRomanPali", IDC_FONT_VRIROMANPALI, fontVriRomanPali},
    {"SktTimes", IDC_FONT_SKT_TIMES, fontSktTimes},
};

class ConvertSample : public ConvertFile, public ::testing::WithParamInterface<FontCase> {};

// Runs a whole conversion through the windows, then compares the output file with what the engine
// makes of the same bytes in memory.
TEST_P(ConvertSample, WritesTheEnginesBytesForTheChosenFont) {
    const std::string sample = ReadSample("dhammapada.txt");
    const std::string input = m_folder.Path("dhammapada.txt");
    const std::string output = m_folder.Path("dhammapada-converted.txt");
    WriteFileBytes(input, sample);

    PickInputAndOutput(input, output);
    m_session.ChooseFont(GetParam().radioId);
    EXPECT_TRUE(IsProgramMessage(m_session.DismissNextMessage(), kFinished));
    // This has to come before the output is read: the program holds both files, shared with
    // nobody, until the command has finished.
    ExpectBackAtMainWindow();

    const std::optional<std::string> written = ReadFileBytes(output);
    ASSERT_TRUE(written.has_value()) << output << " was not created";
    EXPECT_EQ(*written, ExpectedConversion(sample, GetParam().font));
    // The expected bytes above come from the same engine as the program's, so an error in the
    // engine would appear on both sides and pass. The stored LeedsBit sample does not depend on
    // it.
    if (GetParam().font == fontLeedsBit) {
        EXPECT_EQ(*written, ReadSample("dhammapada.leedsbit.txt"))
            << "differs from the conversion made independently";
    }
    EXPECT_EQ(ReadFileBytes(input), sample) << "the input is never written";
}

INSTANTIATE_TEST_SUITE_P(EachFont, ConvertSample, ::testing::ValuesIn(kFonts), CaseName<FontCase>);

// ReadFileBytes gives nullopt for a missing file, which differs from an empty string, so the last
// check also proves that the output was created.
TEST_F(ConvertFile, AnEmptyInputGivesAnEmptyOutput) {
    const std::string input = m_folder.Path("empty.txt");
    const std::string output = m_folder.Path("empty-converted.txt");
    WriteFileBytes(input, "");

    PickInputAndOutput(input, output);
    m_session.ChooseFont(IDC_FONT_LEEDSBIT);
    EXPECT_TRUE(IsProgramMessage(m_session.DismissNextMessage(), kFinished));
    ExpectBackAtMainWindow();
    EXPECT_EQ(ReadFileBytes(output), "");
}

// The name has .txt in the middle but ends in .bak, so only the last extension can count. The file
// exists, which leaves the extension as the reason for the message, and that message comes where
// the second one would otherwise be.
TEST_F(ConvertFile, AWrongInputExtensionEndsTheRunWithItsMessage) {
    const std::string input = m_folder.Path("sutta.txt.bak");
    WriteFileBytes(input, kSampleText);

    PickInput(input);
    EXPECT_TRUE(IsProgramMessage(m_session.DismissNextMessage(), kWrongExtension));
    ExpectBackAtMainWindow();
    EXPECT_EQ(ReadFileBytes(input), kSampleText);
}

// The input passes and the output's name is refused. A result of nullopt shows that the name was
// checked before any file was created.
TEST_F(ConvertFile, AWrongOutputExtensionEndsTheRunWithoutTouchingTheOutput) {
    const std::string input = m_folder.Path("sutta.txt");
    const std::string missing = m_folder.Path("new.text");
    WriteFileBytes(input, kSampleText);

    PickInputAndOutput(input, missing);
    EXPECT_TRUE(IsProgramMessage(m_session.DismissNextMessage(), kWrongExtension));
    ExpectBackAtMainWindow();
    EXPECT_EQ(ReadFileBytes(missing), std::nullopt) << "created";
    EXPECT_EQ(ReadFileBytes(input), kSampleText);
}

// As above, but the refused name belongs to a file with content, which an early open that
// truncates would have emptied.
TEST_F(ConvertFile, AnExistingOutputOfTheWrongExtensionKeepsItsBytes) {
    const std::string input = m_folder.Path("sutta.txt");
    const std::string existing = m_folder.Path("notes.doc");
    WriteFileBytes(input, kSampleText);
    WriteFileBytes(existing, "kept\r\n");

    PickInputAndOutput(input, existing);
    EXPECT_TRUE(IsProgramMessage(m_session.DismissNextMessage(), kWrongExtension));
    ExpectBackAtMainWindow();
    EXPECT_EQ(ReadFileBytes(existing), "kept\r\n");
}

// Picks the very same path twice, so the comparison of names stops the run before the file could
// be opened for output.
TEST_F(ConvertFile, EqualNamesEndTheRunWithTheInputUnchanged) {
    const std::string input = m_folder.Path("sutta.txt");
    WriteFileBytes(input, kSampleText);

    PickInputAndOutput(input, input);
    EXPECT_TRUE(IsProgramMessage(m_session.DismissNextMessage(), kSameNames));
    ExpectBackAtMainWindow();
    EXPECT_EQ(ReadFileBytes(input), kSampleText);
}

// The two spellings differ as text, so the check for equal names lets them through, yet they mean
// one file because Windows file names ignore case. What stops the run is that the program already
// holds the input without sharing, so opening it again as the output fails.
TEST_F(ConvertFile, TheInputSpeltInOtherLettersCannotBeOpenedAsTheOutput) {
    const std::string input = m_folder.Path("Sutta.txt");
    const std::string sameFile = m_folder.Path("sUTTA.txt");
    WriteFileBytes(input, kSampleText);

    PickInputAndOutput(input, sameFile);
    EXPECT_TRUE(IsProgramMessage(m_session.DismissNextMessage(), OpenFailureMessage(sameFile)));
    ExpectBackAtMainWindow();
    EXPECT_EQ(ReadFileBytes(input), kSampleText);
}

TEST_F(ConvertFile, TheInputReachedThroughAnotherDriveCannotBeOpenedAsTheOutput) {
    const std::string input = m_folder.Path("sutta.txt");
    WriteFileBytes(input, kSampleText);
    const std::string sameFile = PathThroughUnixRoot(input);
    // If the two paths were equal, the run would end at the check for equal names and this test
    // would no longer reach the failing open.
    ASSERT_NE(sameFile, input);

    PickInputAndOutput(input, sameFile);
    EXPECT_TRUE(IsProgramMessage(m_session.DismissNextMessage(), OpenFailureMessage(sameFile)));
    ExpectBackAtMainWindow();
    EXPECT_EQ(ReadFileBytes(input), kSampleText);
}

// An input that will not open is named before the second message, and the run ends there.
struct UnopenableInputCase {
    const char* name;
    bool exists;
    // Needs exists to be true as well, since HoldFile opens only a file that is already there.
    bool heldElsewhere;
};

class UnopenableInput : public ConvertFile,
                        public ::testing::WithParamInterface<UnopenableInputCase> {};

// The failure message is expected straight after the input picker, so the input must be opened
// before the output is asked for.
TEST_P(UnopenableInput, IsNamedInTheOpenFailureMessage) {
    const std::string input = m_folder.Path("sutta.txt");
    if (GetParam().exists) {
        WriteFileBytes(input, kSampleText);
    }
    UniqueFile held =
        GetParam().heldElsewhere ? HoldFile(input, GENERIC_READ | GENERIC_WRITE) : UniqueFile();
    // Checks the setup itself: if the hold had failed, the program could open the file and the
    // test would fail for a misleading reason.
    ASSERT_EQ(static_cast<bool>(held), GetParam().heldElsewhere);

    PickInput(input);
    EXPECT_TRUE(IsProgramMessage(m_session.DismissNextMessage(), OpenFailureMessage(input)));
    ExpectBackAtMainWindow();
    // Lets go of the file first, because the hold shares nothing and would keep ReadFileBytes out
    // as well.
    held = UniqueFile();
    EXPECT_EQ(ReadFileBytes(input),
              GetParam().exists ? std::optional<std::string>(kSampleText) : std::nullopt);
}

void PrintTo(const UnopenableInputCase& tested, std::ostream* out) {
    *out << tested.name;
}

const UnopenableInputCase kUnopenableInputs[] = {
    {"Missing", false, false},
    {"HeldByAnotherProgram", true, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnopenableInput, ::testing::ValuesIn(kUnopenableInputs),
                         CaseName<UnopenableInputCase>);

// An output that will not open is named after the font choice is never offered, and an existing
// one keeps its bytes.
struct UnopenableOutputCase {
    const char* name;
    const char* output;  // inside the work folder
    bool exists;
    // Set only along with exists, as the attribute can be put only on a file that is there.
    bool readOnly;
    bool heldElsewhere;
};

void PrintTo(const UnopenableOutputCase& tested, std::ostream* out) {
    *out << tested.name;
}

// Tries whether the file can be opened for writing; the result is false if not. OPEN_EXISTING
// neither creates nor truncates, so the attempt leaves the bytes as they are.
UniqueFile OpenForWriting(const std::string& path) {
    return UniqueFile(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

class UnopenableOutput : public ConvertFile,
                         public ::testing::WithParamInterface<UnopenableOutputCase> {};

// The output can be missing, read-only or held by another handle; in each case the message must
// name the output, not the input, and come before the font dialog.
TEST_P(UnopenableOutput, IsNamedInTheOpenFailureMessage) {
    const std::string input = m_folder.Path("sutta.txt");
    const std::string output = m_folder.Path(GetParam().output);
    const std::string before = "kept\r\n";
    WriteFileBytes(input, kSampleText);
    if (GetParam().exists) {
        WriteFileBytes(output, before);
    }
    if (GetParam().readOnly) {
        ASSERT_TRUE(SetFileAttributesA(output.c_str(), FILE_ATTRIBUTE_READONLY));
        // The attribute alone does not prove that a write is refused, so this tries it. The
        // temporary handle closes at the end of the condition, before the attribute is changed
        // back.
        if (OpenForWriting(output)) {
            // The skip below leaves the test at once, so the reset near the end would not be
            // reached.
            SetFileAttributesA(output.c_str(), FILE_ATTRIBUTE_NORMAL);
            GTEST_SKIP() << "this Wine writes read-only files (it runs as root), so the program "
                            "would too";
        }
    }
    UniqueFile held =
        GetParam().heldElsewhere ? HoldFile(output, GENERIC_READ | GENERIC_WRITE) : UniqueFile();
    ASSERT_EQ(static_cast<bool>(held), GetParam().heldElsewhere);

    PickInputAndOutput(input, output);
    EXPECT_TRUE(IsProgramMessage(m_session.DismissNextMessage(), OpenFailureMessage(output)));
    ExpectBackAtMainWindow();
    held = UniqueFile();
    // Makes a read-only output ordinary again. Where the output does not exist the call fails, and
    // its result is ignored.
    SetFileAttributesA(output.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadFileBytes(output),
              GetParam().exists ? std::optional<std::string>(before) : std::nullopt);
    // ErrorOpening asks for the file without sharing, so a handle still open in the program would
    // give a sharing violation here.
    EXPECT_EQ(ErrorOpening(input), static_cast<DWORD>(ERROR_SUCCESS)) << "the input is released";
}

// In the first row the folder is missing too, so exists must be false: there is nowhere to write
// the earlier bytes.
const UnopenableOutputCase kUnopenableOutputs[] = {
    {"InAFolderThatDoesNotExist", "no-such-folder\\converted.txt", false, false, false},
    {"ReadOnly", "converted.txt", true, true, false},
    {"HeldByAnotherProgram", "converted.txt", true, false, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnopenableOutput, ::testing::ValuesIn(kUnopenableOutputs),
                         CaseName<UnopenableOutputCase>);

// The output is opened before the font dialog appears, as the open failures above show, so that
// opening must not truncate. Old content may go only once a font has been chosen.
TEST_F(ConvertFile, AnExistingOutputKeepsItsBytesWhenTheFontDialogIsCancelled) {
    const std::string input = m_folder.Path("sutta.txt");
    const std::string output = m_folder.Path("precious.txt");
    // High bytes and a last line without an end would give away a file that was rewritten as text.
    const std::string precious = "a day's work\r\n\xE1\x9E\x80\r\nno line end";
    WriteFileBytes(input, kSampleText);
    WriteFileBytes(output, precious);

    PickInputAndOutput(input, output);
    m_session.CancelFontDialog();
    ExpectBackAtMainWindow();
    EXPECT_EQ(ReadFileBytes(output), precious);
    EXPECT_EQ(ReadFileBytes(input), kSampleText);
}

// Reads the message without dismissing it, so that the files can be tried while the box is still
// up. Both must refuse a second open then, and the output must open once the run is over.
TEST_F(ConvertFile, BothFilesStayHeldWhileTheCompletionMessageShows) {
    const std::string sample = ReadSample("dhammapada.txt");
    const std::string input = m_folder.Path("dhammapada.txt");
    const std::string output = m_folder.Path("converted.txt");
    WriteFileBytes(input, sample);
    // Old content in the output, so the final comparison also shows that the conversion replaces
    // it and leaves none of it behind.
    WriteFileBytes(output, "an older conversion, longer than nothing");

    PickInputAndOutput(input, output);
    m_session.ChooseFont(IDC_FONT_CSX);
    const MessageBoxInfo finished = m_session.WaitForMessage();
    EXPECT_TRUE(IsProgramMessage(finished, kFinished));
    EXPECT_EQ(ErrorOpening(output), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ErrorOpening(input), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

    m_session.Dismiss(finished);
    // The files are closed only after the box has gone, so trying the output before this wait
    // could still meet the program's handle.
    ExpectBackAtMainWindow();
    EXPECT_EQ(ErrorOpening(output), static_cast<DWORD>(ERROR_SUCCESS)) << "closed once dismissed";
    EXPECT_EQ(ReadFileBytes(output), ExpectedConversion(sample, fontCSX));
}

// Neither typed name has an extension, yet the run reaches the completion message instead of the
// one about extensions. The last check shows that .txt was added to the output's name and that no
// second file was made under the bare one.
TEST_F(ConvertFile, ANameTypedWithoutExtensionGetsTxt) {
    const std::string input = m_folder.Path("sutta.txt");
    const std::string output = m_folder.Path("converted.txt");
    WriteFileBytes(input, kSampleText);

    PickInputAndOutput(m_folder.Path("sutta"), m_folder.Path("converted"));
    m_session.ChooseFont(IDC_FONT_SKT_TIMES);
    EXPECT_TRUE(IsProgramMessage(m_session.DismissNextMessage(), kFinished));
    ExpectBackAtMainWindow();
    EXPECT_EQ(ReadFileBytes(output), ExpectedConversion(kSampleText, fontSktTimes));
    EXPECT_EQ(ReadFileBytes(m_folder.Path("converted")), std::nullopt);
}

// Any message box after the cancel would count as a second window and make the check for the main
// window fail, which is how silence is tested.
TEST_F(ConvertFile, CancelInTheInputPickerEndsTheRunSilently) {
    m_session.ClickConvert();
    EXPECT_TRUE(IsProgramMessage(m_session.DismissNextMessage(), kFirstMessage));
    CancelPicker(m_session.WaitForPicker());
    ExpectBackAtMainWindow();
}

// By the time of the output picker the program has the input open, so cancelling there must also
// close it.
TEST_F(ConvertFile, CancelInTheOutputPickerEndsTheRunAndReleasesTheInput) {
    const std::string input = m_folder.Path("sutta.txt");
    WriteFileBytes(input, kSampleText);

    PickInput(input);
    EXPECT_TRUE(IsProgramMessage(m_session.DismissNextMessage(), kSecondMessage));
    CancelPicker(m_session.WaitForPicker());
    ExpectBackAtMainWindow();
    EXPECT_EQ(ErrorOpening(input), static_cast<DWORD>(ERROR_SUCCESS));
}

}  // namespace
}  // namespace akkharin::wine
