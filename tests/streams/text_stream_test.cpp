/*
 * Runs the text streams over real files, each test in its own WorkFolder, and compares lines or
 * raw bytes with what is expected. Tables of cases drive the parameterised suites, and the reading
 * table serves twice: its lines are checked as read, then joined with CR LF as the expected output
 * of a conversion. The tables are built at start-up in the order of definition, so the fill
 * strings and the byte helpers must stay above them. Separate tests then cover buffering,
 * emptying, paths and use after Close.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "akkharin/text_file.h"
#include "file_error.h"
#include "support/case_name.h"
#include "support/faulty_file.h"
#include "support/file_bytes.h"
#include "support/work_folder.h"

namespace akkharin {
namespace {

using namespace std::string_literals;
using test::ByCaseName;
using test::FaultyFile;
using test::FileCalls;
using test::ReadFileBytes;
using test::WorkFolder;
using test::WriteFileBytes;

constexpr TargetFont kNoFont = 0;  // converts nothing, so only the streams act on the bytes

// Makes the folder the current one for as long as it lives.
class CurrentDirectory {
  public:
    explicit CurrentDirectory(const std::string& path)
        : m_previous(std::filesystem::current_path()) {
        // The old directory is saved before this call. If the call throws, the destructor does not
        // run, and there is nothing to restore.
        std::filesystem::current_path(path);
    }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;
    ~CurrentDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(m_previous, ignored);
    }

  private:
    std::filesystem::path m_previous;
};

std::string Repeated(std::size_t count, char c) {
    return std::string(count, c);
}

// Every byte value once, in order, except that 0x1A comes last, where it ends the input. Read as
// text it is two lines, split at the LF, holding every other byte (the CR, 0x0D, among them).
std::string AllBytesEndingWithCtrlZ() {
    std::string bytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never reach the
    // limit of 256.
    for (int value = 0; value < 256; ++value) {
        if (value != 0x1A) {
            bytes.push_back(static_cast<char>(value));
        }
    }
    return bytes + '\x1A';
}

// Gives 254 bytes in rising order. Bytes 0 to 9 keep their own value as index and LF is value 10,
// so substr(0, 10) is what stands before the LF in the full sequence, and substr(10), from 0x0B
// on, is what follows it.
std::string AllBytesWithoutLfOrCtrlZ() {
    std::string bytes;
    for (int value = 0; value < 256; ++value) {
        if (value != '\n' && value != 0x1A) {
            bytes.push_back(static_cast<char>(value));
        }
    }
    return bytes;
}

// One file and the lines it must give, without their line ends. The name becomes part of the
// test's name, so it has to be unique within its table and made of letters, digits or underscores.
struct ReadCase {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
};

// The fills stop one byte short of one and of two 4096-byte buffers, so the byte appended next is
// the last of a buffer and the one after it comes only with a refill. With "\r\n" appended to the
// first, the CR has index 4095 and the LF index 4096.
const std::string kFill4095 = Repeated(4095, 'x');
const std::string kFill8191 = Repeated(8191, 'y');
const std::string kMegabyte = Repeated(1 << 20, 'm');

// GoogleTest finds this overload by the argument's type and prints the name for a failing case,
// not its contents, which can be a megabyte long.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

// An LF ends a line and takes at most one CR before it along: "a\r\r\nb" gives "a\r" and "b". A CR
// before anything else, a 0x1A or the end of the file included, stays in the line. Some literals
// are split after \x1A because a hex escape takes in every hex digit that follows, so "\x1Aef"
// would be read as one character. The s suffix keeps the bytes after an embedded NUL, where a
// plain literal would be cut.
const std::vector<ReadCase> kReadCases = {
    {"EmptyFile", "", {}},
    {"ThreeCrLf", "\r\n\r\n\r\n", {"", "", ""}},
    {"LfOnly", "ab\ncd\n", {"ab", "cd"}},
    {"LastLineWithoutLf", "ab\ncd", {"ab", "cd"}},
    {"LoneCrsKeptInOneLine", "a\rb\rc", {"a\rb\rc"}},
    {"CrAtEndOfFile", "ab\r", {"ab\r"}},
    {"CrCrLfKeepsOneCr", "a\r\r\nb", {"a\r", "b"}},
    {"CrLfAcrossFirstRefill", kFill4095 + "\r\nz", {kFill4095, "z"}},
    {"CrLfAcrossSecondRefill", kFill8191 + "\r\nz", {kFill8191, "z"}},
    {"CrThenOtherByteAcrossRefill", kFill4095 + "\rz\n", {kFill4095 + "\rz"}},
    {"CrThenCrLfAcrossRefill", kFill4095 + "\r\r\n", {kFill4095 + "\r"}},
    {"CrEndingFileOfOneBuffer", kFill4095 + "\r", {kFill4095 + "\r"}},
    {"CrThenCtrlZAcrossRefill", kFill4095 + "\r\x1A\n", {kFill4095 + "\r"}},
    {"LfFirstByteOfSecondBuffer", kFill4095 + "a\nb", {kFill4095 + "a", "b"}},
    {"CtrlZInTheMiddle",
     "ab\ncd\x1A"
     "ef\ngh\n",
     {"ab", "cd"}},
    {"CtrlZFirstByte",
     "\x1A"
     "ab\n",
     {}},
    {"CtrlZRightAfterCr", "ab\r\x1A\ncd", {"ab\r"}},
    {"CtrlZRightAfterLf",
     "ab\n\x1A"
     "cd",
     {"ab"}},
    {"CtrlZInSecondBuffer",
     kFill8191 + "\x1A"
                 "after\n",
     {kFill8191}},
    {"NulBytesAreOrdinary", "a\0b\0\nc\0"s, {"a\0b\0"s, "c\0"s}},
    {"MegabyteLineWithoutLf", kMegabyte, {kMegabyte}},
    {"MegabyteLineWithCrLf", kMegabyte + "\r\nz", {kMegabyte, "z"}},
    {"AllByteValues",
     AllBytesEndingWithCtrlZ(),
     {AllBytesWithoutLfOrCtrlZ().substr(0, 10), AllBytesWithoutLfOrCtrlZ().substr(10)}},
};

// GoogleTest builds a new fixture for each case, so no case sees files left by another.
class ReadLineTest : public ::testing::TestWithParam<ReadCase> {
  protected:
    WorkFolder m_dir;
};

TEST_P(ReadLineTest, ReadsTheExpectedLines) {
    const ReadCase& c = GetParam();
    const std::string path = m_dir.Path("in.txt");
    WriteFileBytes(path, c.input);

    auto reader = OpenTextReader(path);
    ASSERT_NE(reader, nullptr);
    std::vector<std::string> lines;
    std::string line;
    while (reader->ReadLine(line)) {
        lines.push_back(line);
    }
    // The read that finds the end must also clear the string; otherwise the last line would still
    // be in it.
    EXPECT_TRUE(line.empty());
    EXPECT_EQ(lines, c.lines);
    // The end is final: nothing after it, in particular after a 0x1A, is ever read.
    EXPECT_FALSE(reader->ReadLine(line));
    EXPECT_FALSE(reader->ReadLine(line));
    reader->Close();
    EXPECT_FALSE(reader->IsOpen());
}

// The whole conversion without a font: each line read comes out followed by CR LF.
TEST_P(ReadLineTest, ConvertsToTheLinesEachEndedByCrLf) {
    const ReadCase& c = GetParam();
    const std::string in = m_dir.Path("in.txt");
    const std::string out = m_dir.Path("out.txt");
    WriteFileBytes(in, c.input);
    WriteFileBytes(out, "old contents that must go");
    std::string expected;
    for (const std::string& line : c.lines) {
        // A last line without an LF gains a line end here: "ab\ncd" must come out as
        // "ab\r\ncd\r\n".
        expected += line + "\r\n";
    }

    auto reader = OpenTextReader(in);
    auto writer = OpenTextWriter(out);
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(writer, nullptr);
    // Opening alone keeps the old contents, so they must be cut before the conversion. The rows
    // that expect an empty output would show any remainder.
    writer->Empty();
    ConvertTextFile(*reader, *writer, kNoFont);
    // The conversion leaves both streams open, and closing them is up to the caller. The output is
    // compared only after Close, since its last bytes may be in the writer's buffer until then.
    EXPECT_TRUE(reader->IsOpen());
    EXPECT_TRUE(writer->IsOpen());
    reader->Close();
    writer->Close();

    EXPECT_EQ(ReadFileBytes(out), expected);
    EXPECT_EQ(ReadFileBytes(in), c.input);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadLineTest, ::testing::ValuesIn(kReadCases), ByCaseName{});

struct ConvertCase {
    const char* name;
    std::string input;
    std::string output;
};

// A few real conversions: the font acts on each whole line, never across a line end, and the
// assembly of a line from several buffers makes no difference.
void PrintTo(const ConvertCase& c, std::ostream* os) {
    *os << c.name;
}

// The first row turns ".t" into a single byte, while in the second an LF between the two keeps
// them as they are. In the third, the first "a" is byte 4096 of the input and ends the buffer, the
// second begins the next one, and the pair still becomes 0xE0. In the last, "aa" gives 0xE0 and
// the 0xE0 already in the input passes through, hence two of them.
const std::vector<ConvertCase> kConvertCases = {
    {"CapitalAndCerebral", "Aa.t\r\n", "\xE2\xF1\r\n"},
    {"PatternBrokenByLineEnd", "ab.\ntc\r\n", "ab.\r\ntc\r\n"},
    {"PatternAcrossBufferRefill", kFill4095 + "aa\n", kFill4095 + "\xE0\r\n"},
    {"HighBytesPassThrough",
     "\x80\xFF"
     "aa\xE0\n",
     "\x80\xFF\xE0\xE0\r\n"},
};

class ConvertTextFileTest : public ::testing::TestWithParam<ConvertCase> {
  protected:
    WorkFolder m_dir;
};

TEST_P(ConvertTextFileTest, WritesTheConvertedLines) {
    const ConvertCase& c = GetParam();
    const std::string in = m_dir.Path("in.txt");
    const std::string out = m_dir.Path("out.txt");
    WriteFileBytes(in, c.input);

    auto reader = OpenTextReader(in);
    // The folder is new, so this creates the file and no call to Empty is needed.
    auto writer = OpenTextWriter(out);
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(writer, nullptr);
    ConvertTextFile(*reader, *writer, fontCSX);
    reader->Close();
    writer->Close();

    EXPECT_EQ(ReadFileBytes(out), c.output);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvertTextFileTest, ::testing::ValuesIn(kConvertCases),
                         ByCaseName{});

// The pieces go to Write one call at a time, and the file holds the exact bytes expected after the
// stream is closed or destroyed.
struct WriteCase {
    const char* name;
    std::vector<std::string> pieces;
    std::string file;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

// Each LF gets a CR before it whatever precedes it, so "a\r\n" becomes "a\r\r\n". A 0x1A is an
// ordinary byte when writing and does not end the output. In the row for the full buffer, the
// added CR lands at index 4095 and its LF at 4096, so the pair is split between two writes.
const std::vector<WriteCase> kWriteCases = {
    {"NothingWritten", {}, ""},
    {"EveryLfBecomesCrLf", {"a\nb\n\n"}, "a\r\nb\r\n\r\n"},
    {"CrAndCtrlZUnchanged",
     {"a\rb\x1A"
      "c"},
     "a\rb\x1A"
     "c"},
    {"CrLfBecomesCrCrLf", {"a\r\n"}, "a\r\r\n"},
    {"PiecesJoinedAsGiven", {"ab", "", "\n", "c"}, "ab\r\nc"},
    {"CrLfSplitByFullBuffer", {kFill4095 + "\nz"}, kFill4095 + "\r\nz"},
    {"AllByteValues",
     {AllBytesEndingWithCtrlZ()},
     AllBytesWithoutLfOrCtrlZ().substr(0, 10) + "\r\n" + AllBytesWithoutLfOrCtrlZ().substr(10) +
         "\x1A"},
    {"MegabyteInOnePiece", {kMegabyte}, kMegabyte},
};

class TextWriterTest : public ::testing::TestWithParam<WriteCase> {
  protected:
    WorkFolder m_dir;
};

TEST_P(TextWriterTest, WritesTheExpectedBytes) {
    const WriteCase& c = GetParam();
    const std::string out = m_dir.Path("out.txt");
    auto writer = OpenTextWriter(out);
    ASSERT_NE(writer, nullptr);
    for (const std::string& piece : c.pieces) {
        writer->Write(piece);
    }
    writer->Close();
    // ReadFileBytes gives nullopt for a missing file, which is not equal to "", so the case
    // without pieces also proves that the file was created.
    EXPECT_EQ(ReadFileBytes(out), c.file);
}

// Destruction stands in for Close on the way out of the command.
TEST_P(TextWriterTest, DestructionWritesOutTheBuffer) {
    const WriteCase& c = GetParam();
    const std::string out = m_dir.Path("out.txt");
    {
        // The inner block ends the writer's life before the file is read back.
        auto writer = OpenTextWriter(out);
        ASSERT_NE(writer, nullptr);
        for (const std::string& piece : c.pieces) {
            writer->Write(piece);
        }
    }
    EXPECT_EQ(ReadFileBytes(out), c.file);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextWriterTest, ::testing::ValuesIn(kWriteCases), ByCaseName{});

// Bytes reach the file only in whole buffers, and the rest when the stream is closed.
TEST(TextWriterBuffering, WritesWholeBuffersThenTheRestOnClose) {
    WorkFolder dir;
    const std::string out = dir.Path("out.txt");
    OpenedFile opened = OpenFileForWriting(out);
    ASSERT_NE(opened.file, nullptr);
    // The recorder refers to this log and the wrapped file refers to the recorder, so the three
    // are declared in this order and destroyed in reverse.
    std::vector<std::string> calls;
    FileCalls recorder(calls);
    TextWriter writer(std::make_unique<FaultyFile>(std::move(opened.file), "output", recorder),
                      out);
    const auto writes = [&calls] { return std::count(calls.begin(), calls.end(), "output.Write"); };
    const auto sizeOnDisk = [&out] { return std::filesystem::file_size(out); };

    // One byte short of a full buffer, so nothing may reach the disk yet.
    writer.Write(Repeated(4095, 'a'));
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(sizeOnDisk(), 0u);
    writer.Write("\n");  // the CR fills the buffer, the LF starts the next one
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(sizeOnDisk(), 4096u);
    // The LF left over from the last step plus 8192 bytes makes 8193: two more full buffers are
    // written and one byte stays behind.
    writer.Write(Repeated(2 * 4096, 'b'));
    EXPECT_EQ(writes(), 3);
    EXPECT_EQ(sizeOnDisk(), 3 * 4096u);
    // Close must write that last byte, the fourth write, before it closes the file, which then
    // holds 12289 bytes.
    writer.Close();
    EXPECT_EQ(calls, (std::vector<std::string>{"output.Write", "output.Write", "output.Write",
                                               "output.Write", "output.Close"}));
    EXPECT_EQ(ReadFileBytes(out), Repeated(4095, 'a') + "\r\n" + Repeated(2 * 4096, 'b'));
}

TEST(TextWriterEmpty, CutsAnExistingFileOnlyWhenAsked) {
    WorkFolder dir;
    const std::string out = dir.Path("out.txt");
    WriteFileBytes(out, "earlier contents");
    {
        auto writer = OpenTextWriter(out);
        ASSERT_NE(writer, nullptr);
        writer->Close();
    }
    EXPECT_EQ(ReadFileBytes(out), "earlier contents");

    auto writer = OpenTextWriter(out);
    ASSERT_NE(writer, nullptr);
    writer->Write("dropped");  // still in the buffer: emptying the file drops it as well
    writer->Empty();
    writer->Write("new\n");
    writer->Close();
    EXPECT_EQ(ReadFileBytes(out), "new\r\n");
}

TEST(TextStreamPath, RecordsTheAbsolutePathOfARelativeName) {
    WorkFolder dir;
    std::filesystem::create_directory(dir.Path("sub"));
    WriteFileBytes(dir.Path("in.txt"), "x");
    // Declared after dir, so the old directory is current again before the folder is removed.
    const CurrentDirectory here(dir.Root());
    // Built from current_path() and not from Root(), because the system may spell the same folder
    // differently, for example when the temporary folder is reached through a symbolic link.
    const std::string absoluteIn = (std::filesystem::current_path() / "in.txt").string();
    const std::string absoluteOut = (std::filesystem::current_path() / "out.txt").string();

    EXPECT_EQ(AbsolutePath("in.txt"), absoluteIn);
    EXPECT_EQ(AbsolutePath("sub/../in.txt"), absoluteIn);
    EXPECT_EQ(AbsolutePath(absoluteIn), absoluteIn);
    auto reader = OpenTextReader("sub/../in.txt");
    auto writer = OpenTextWriter("out.txt");
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(reader->path(), absoluteIn);
    EXPECT_EQ(writer->path(), absoluteOut);
}

TEST(TextStreamClose, ClosedStreamsStayClosed) {
    WorkFolder dir;
    WriteFileBytes(dir.Path("in.txt"), "a\n");
    auto reader = OpenTextReader(dir.Path("in.txt"));
    auto writer = OpenTextWriter(dir.Path("out.txt"));
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(writer, nullptr);
    reader->Close();
    writer->Close();
    reader->Close();  // a second close does nothing
    writer->Close();
    std::string line;
    // An exception, not false, is expected here: false would look like the normal end of the
    // input.
    EXPECT_THROW(reader->ReadLine(line), FileError);
    EXPECT_THROW(writer->Write("a"), FileError);
}

// The first read fills the buffer with the whole file; closing must not leave those lines readable.
TEST(TextStreamClose, NoBufferedLineIsReadOrWrittenAfterClose) {
    WorkFolder dir;
    WriteFileBytes(dir.Path("in.txt"), "a\nb\n");
    auto reader = OpenTextReader(dir.Path("in.txt"));
    auto writer = OpenTextWriter(dir.Path("out.txt"));
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(writer, nullptr);
    std::string line;
    ASSERT_TRUE(reader->ReadLine(line));
    reader->Close();
    EXPECT_THROW(reader->ReadLine(line), FileError);
    writer->WriteLine("a");
    writer->Close();
    EXPECT_THROW(writer->WriteLine("b"), FileError);
    EXPECT_THROW(writer->WriteLineWithoutLf("b"), FileError);
    // Only the line written before Close is there; the two refused ones left no bytes.
    EXPECT_EQ(ReadFileBytes(dir.Path("out.txt")), "a\r\n");
}

}  // namespace
}  // namespace akkharin
