// The built converter run as a user would run it: real files, real standard streams, exit status.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "run_converter.h"
#include "support/case_name.h"
#include "support/file_bytes.h"
#include "support/work_folder.h"

namespace akkharin::cli::testing {
namespace {

namespace fs = std::filesystem;

// Devices and missing files read as nothing.
std::string ReadBytes(const fs::path& path) {
    return test::ReadFileBytes(path.string()).value_or("");
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    test::WriteFileBytes(path.string(), bytes);
}

fs::path SourceDir() {
    const char* dir = std::getenv("AKKHARIN_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path(AKKHARIN_SOURCE_DIR_FALLBACK);
}

const std::string kUsage = "Usage: akkharin-convert [OPTION]... [INPUT [OUTPUT]]\n";
const std::string kInputBytes = "Eva.m me suta.m\r\nbhagavaa\r\n";
const std::string kInputConverted = "Eva\xB5 me suta\xB5\r\nbhagav\x8C\r\n";
const std::string kOldOutput = "an earlier file that a usage error must leave alone\r\n";

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Every test gets a folder of its own, removed afterwards whatever the test did in it.
class Converter : public ::testing::Test {
  protected:
    void SetUp() override { WriteBytes(In(), kInputBytes); }

    fs::path Dir() const { return m_folder.Root(); }
    std::string Path(const std::string& name) const { return m_folder.Path(name); }
    std::string In() const { return Path("in.txt"); }
    std::string Out() const { return Path("out.txt"); }

    Outcome Run(const std::vector<std::string>& args, Redirections redirections = {}) const {
        if (redirections.standardOutput.empty()) {
            redirections.standardOutput = Path("stdout.bin");
        }
        redirections.standardError = Path("stderr.bin");
        Outcome outcome;
        outcome.status = RunConverter(args, redirections);
        outcome.out = ReadBytes(redirections.standardOutput);
        outcome.err = ReadBytes(redirections.standardError);
        return outcome;
    }

  private:
    test::WorkFolder m_folder;
};

// "IN" and "OUT" in a case stand for the fixture's files.
std::vector<std::string> Spell(const std::vector<std::string>& args, const std::string& in,
                               const std::string& out) {
    std::vector<std::string> spelt;
    for (const std::string& arg : args) {
        spelt.push_back(arg == "IN" ? in : arg == "OUT" ? out : arg);
    }
    return spelt;
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string reason;
    // The row name stands for the case wherever a test is listed or fails.
    friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
};

class UsageError : public Converter, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageError, ExitsTwoWithReasonAndUsageTouchingNoFile) {
    const UsageCase& c = GetParam();
    for (const bool outputExists : {false, true}) {
        SCOPED_TRACE(outputExists ? "output exists" : "no output yet");
        if (outputExists) {
            WriteBytes(Out(), kOldOutput);
        }
        const Outcome outcome = Run(Spell(c.args, In(), Out()));
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1),
                  "akkharin-convert: " + c.reason + "\n");
        EXPECT_NE(outcome.err.find(kUsage), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(ReadBytes(In()), kInputBytes);
        EXPECT_EQ(fs::exists(Out()), outputExists);
        if (outputExists) {
            EXPECT_EQ(ReadBytes(Out()), kOldOutput);
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, UsageError, ::testing::Values(
    UsageCase{"UnknownOption", {"--verbose", "IN", "OUT"},       "unknown option '--verbose'"},
    UsageCase{"UnknownFont",   {"--font", "9", "IN", "OUT"},     "unknown font '9' (see --list-fonts)"},
    UsageCase{"UnknownName",   {"--font", "leeds", "IN", "OUT"}, "unknown font 'leeds' (see --list-fonts)"},
    UsageCase{"NoOutputName",  {"IN", "-o"},                     "-o needs a file"},
    UsageCase{"OutputAndFiles", {"-o", "OUT", "IN", "extra.txt"}, "too many arguments, starting at 'extra.txt' (use --output-dir for several inputs)"},
    UsageCase{"ThreeFiles",    {"IN", "OUT", "extra.txt"},       "too many arguments, starting at 'extra.txt' (use --output-dir for several inputs)"},
    UsageCase{"ListWithFiles", {"--list-fonts", "IN", "OUT"},    "--list-fonts takes no other arguments"}
), test::ByCaseName{});
// clang-format on

TEST_F(Converter, SuccessIsSilentAndReplacesAnOlderLongerOutput) {
    WriteBytes(Out(), std::string(10000, 'x'));
    const Outcome outcome = Run({"--to", "leedsbit", In(), Out()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(ReadBytes(Out()), kInputConverted);
    EXPECT_EQ(ReadBytes(In()), kInputBytes);
}

TEST_F(Converter, SampleConvertsToItsExpectedLeedsBitFile) {
    const fs::path samples = SourceDir() / "samples";
    const std::string expected = ReadBytes(samples / "dhammapada.leedsbit.txt");
    ASSERT_FALSE(expected.empty());
    const Outcome outcome = Run({"--to", "leedsbit", (samples / "dhammapada.txt").string(), Out()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(ReadBytes(Out()) == expected)
        << "the converted sample differs from its expected file";
}

struct FontCase {
    const char* name;
    std::vector<std::string> fontArgs;
    std::string converted;  // of "aa.t\r\n"
    // The row name stands for the case wherever a test is listed or fails.
    friend void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }
};

class FontChoice : public Converter, public ::testing::WithParamInterface<FontCase> {};

TEST_P(FontChoice, ReachesTheConversion) {
    WriteBytes(In(), "aa.t\r\n");
    std::vector<std::string> args = GetParam().fontArgs;
    args.insert(args.end(), {In(), Out()});
    ASSERT_EQ(Run(args).status, 0);
    EXPECT_EQ(ReadBytes(Out()), GetParam().converted);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, FontChoice, ::testing::Values(
    FontCase{"Default",      {},                          "\xC4\x81\xE1\xB9\xAD\r\n"},
    FontCase{"CsxByCode",    {"--font", "1"},             "\xE0\xF1\r\n"},
    FontCase{"LeedsBitName", {"--font", "LEEDSBIT"},      "\x8C\xCA\r\n"},
    FontCase{"TimesNorman",  {"--font=times-norman"},     "\x8C\xA0\r\n"},
    FontCase{"VriRomanPali", {"--font", "4"},             "\xB1\xB5\r\n"},
    FontCase{"SktTimes",     {"--font", "skt-times"},     "\xE6\xA5\r\n"}
), test::ByCaseName{});
// clang-format on

// Line ends of every kind, a last line without one and an end-of-file byte with text after it:
// the standard streams must get exactly the bytes a named file gets, and the same word of the stop.
const std::string kAwkwardInput =
    "aa\nii\r\r\nuu\r.t\r\n\r\nlast .m\x1A"
    "after the end\r\n";
const std::string kAwkwardConverted = "\x8C\r\n\xB4\r\r\n\xE8\r\xCA\r\n\r\nlast \xB5\r\n";

struct StreamCase {
    const char* name;
    bool inputFromStdin;
    bool outputToStdout;
    // The row name stands for the case wherever a test is listed or fails.
    friend void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }
};

class StandardStreams : public Converter, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(StandardStreams, GiveTheSameBytesAsFiles) {
    const StreamCase& c = GetParam();
    WriteBytes(In(), kAwkwardInput);
    Redirections redirections;
    if (c.inputFromStdin) {
        redirections.standardInput = In();
    }
    const Outcome outcome =
        Run({"--to", "leedsbit", c.inputFromStdin ? "-" : In(), c.outputToStdout ? "-" : Out()},
            redirections);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err,
              "akkharin-convert: " + std::string(c.inputFromStdin ? "standard input" : In()) +
                  ":5: reading stopped at a Ctrl-Z (byte 0x1A), where the Windows "
                  "program stops too: the 15 bytes after it were not converted\n");
    EXPECT_EQ(c.outputToStdout ? outcome.out : ReadBytes(Out()), kAwkwardConverted);
    if (c.outputToStdout) {
        EXPECT_FALSE(fs::exists(Out()));
    } else {
        EXPECT_EQ(outcome.out, "");
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, StandardStreams, ::testing::Values(
    StreamCase{"FileToFile",     false, false},
    StreamCase{"StdinToFile",    true,  false},
    StreamCase{"FileToStdout",   false, true},
    StreamCase{"StdinToStdout",  true,  true}
), test::ByCaseName{});
// clang-format on

TEST_F(Converter, AppendedStandardOutputKeepsWhatItHeld) {
    const std::string log = Path("log.txt");
    WriteBytes(log, kOldOutput);
    Redirections redirections;
    redirections.standardOutput = log;
    redirections.appendOutput = true;
    EXPECT_EQ(Run({"--to", "leedsbit", In(), "-"}, redirections).status, 0);
    EXPECT_EQ(ReadBytes(log), kOldOutput + kInputConverted);
}

TEST_F(Converter, MissingInputNamesItsPathAndLeavesTheOutputAlone) {
    WriteBytes(Out(), kOldOutput);
    const std::string missing = Path("no such file.txt");
    const Outcome outcome = Run({missing, Out()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find(missing), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(std::strerror(ENOENT)), std::string::npos) << outcome.err;
    EXPECT_EQ(ReadBytes(Out()), kOldOutput);
    EXPECT_EQ(outcome.out, "");
}

TEST_F(Converter, InputThatIsAFolderFailsNamingIt) {
    const std::string folder = Path("folder.txt");
    fs::create_directory(folder);
    const Outcome outcome = Run({folder, Out()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find(folder), std::string::npos) << outcome.err;
}

TEST_F(Converter, ReadFailureSaysWhyAndLeavesTheOldOutput) {
    // A folder opens for reading but refuses to be read, as a failing disk would.
    Redirections redirections;
    redirections.standardInput = Dir().string();
    WriteBytes(Out(), kOldOutput);
    const Outcome outcome = Run({"-", Out()}, redirections);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "akkharin-convert: cannot read standard input: Is a directory\n");
    EXPECT_EQ(ReadBytes(Out()), kOldOutput);
}

struct UnopenableCase {
    const char* name;
    std::string output;  // relative to the test's folder
    int error;
    // The row name stands for the case wherever a test is listed or fails.
    friend void PrintTo(const UnopenableCase& c, std::ostream* os) { *os << c.name; }
};

class UnopenableOutput : public Converter, public ::testing::WithParamInterface<UnopenableCase> {};

TEST_P(UnopenableOutput, FailsNamingItWithTheSystemsReason) {
    fs::create_directory(Path("folder.txt"));
    const std::string output = Path(GetParam().output);
    const Outcome outcome = Run({In(), output});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find(output), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(std::strerror(GetParam().error)), std::string::npos) << outcome.err;
    EXPECT_EQ(ReadBytes(In()), kInputBytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnopenableOutput,
                         ::testing::Values(UnopenableCase{"MissingFolder", "nowhere/out.txt",
                                                          ENOENT},
                                           UnopenableCase{"AFolder", "folder.txt", EISDIR}),
                         test::ByCaseName{});

// Each way of reaching the input again as the output must be refused before a byte of it is lost.
enum class SameAs { spelling, dotDot, hardLink, symbolicLink, inputOnStdin, stdoutAppendsToInput };

struct SameFileCase {
    const char* name;
    SameAs how;
    // The row name stands for the case wherever a test is listed or fails.
    friend void PrintTo(const SameFileCase& c, std::ostream* os) { *os << c.name; }
};

class OutputIsTheInput : public Converter, public ::testing::WithParamInterface<SameFileCase> {};

TEST_P(OutputIsTheInput, IsRefusedAndTheInputKeepsItsBytes) {
    fs::create_directory(Path("sub"));
    std::vector<std::string> args{In(), In()};
    Redirections redirections;
    std::string named = In();
    switch (GetParam().how) {
        case SameAs::spelling:
            break;
        case SameAs::dotDot:
            args[1] = named = Path("sub/../in.txt");
            break;
        case SameAs::hardLink:
            fs::create_hard_link(In(), Path("link.txt"));
            args[1] = named = Path("link.txt");
            break;
        case SameAs::symbolicLink:
            fs::create_symlink(In(), Path("symlink.txt"));
            args[1] = named = Path("symlink.txt");
            break;
        case SameAs::inputOnStdin:
            args[0] = "-";
            redirections.standardInput = In();
            break;
        case SameAs::stdoutAppendsToInput:
            args[1] = "-";
            named = "standard output";
            redirections.standardOutput = In();
            redirections.appendOutput = true;
            break;
    }
    const Outcome outcome = Run(args, redirections);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find(named), std::string::npos) << outcome.err;
    EXPECT_EQ(ReadBytes(In()), kInputBytes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, OutputIsTheInput, ::testing::Values(
    SameFileCase{"SameSpelling",         SameAs::spelling},
    SameFileCase{"ThroughDotDot",        SameAs::dotDot},
    SameFileCase{"ThroughHardLink",      SameAs::hardLink},
    SameFileCase{"ThroughSymbolicLink",  SameAs::symbolicLink},
    SameFileCase{"InputOnStdin",         SameAs::inputOnStdin},
    SameFileCase{"StdoutAppendsToInput", SameAs::stdoutAppendsToInput}
), test::ByCaseName{});
// clang-format on

struct DiskFullCase {
    const char* name;
    std::string output;
    std::string message;
    // The row name stands for the case wherever a test is listed or fails.
    friend void PrintTo(const DiskFullCase& c, std::ostream* os) { *os << c.name; }
};

class DiskFull : public Converter, public ::testing::WithParamInterface<DiskFullCase> {};

TEST_P(DiskFull, ReportsTheFileErrorAndExitsOne) {
    Redirections redirections;
    if (GetParam().output == "-") {
        redirections.standardOutput = "/dev/full";
    }
    const Outcome outcome = Run({In(), GetParam().output}, redirections);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "akkharin-convert: " + GetParam().message + "\n");
    EXPECT_EQ(ReadBytes(In()), kInputBytes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, DiskFull, ::testing::Values(
    DiskFullCase{"NamedFile",      "/dev/full", "Disk full while accessing /dev/full."},
    DiskFullCase{"StandardOutput", "-",         "Disk full while accessing standard output."}
), test::ByCaseName{});
// clang-format on

TEST_F(Converter, DeviceOutputNeedsNoEmptying) {
    const Outcome outcome = Run({In(), "/dev/null"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
}

TEST_F(Converter, ListFontsPrintsCodeNameAndCaption) {
    const Outcome outcome = Run({"--list-fonts"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out,
              "1  csx           CSX\n"
              "2  leedsbit      LeedsBit PaliTranslit\n"
              "3  times-norman  Times_Norman\n"
              "4  vriromanpali  VriRomanPali CN\n"
              "5  skt-times     Skt Times\n");
}

TEST_F(Converter, VersionAndHelpGoToStandardOutput) {
    const Outcome version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "akkharin-convert " AKKHARIN_VERSION "\n");
    const Outcome help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.substr(0, kUsage.size()), kUsage);
    EXPECT_EQ(help.err, "");
}

TEST_F(Converter, PrintingToAFullDiskIsAFailure) {
    Redirections redirections;
    redirections.standardOutput = "/dev/full";
    const Outcome outcome = Run({"--list-fonts"}, redirections);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "akkharin-convert: Disk full while accessing standard output.\n");
}

}  // namespace
}  // namespace akkharin::cli::testing
