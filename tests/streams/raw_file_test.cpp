/*
 * Checks that a file opened for reading or writing is held exclusively until it is closed,
 * whichever name, open call or process tries for it next. The fixture makes a folder with one
 * input file, and most tests hold that file open while they attempt a second open, then confirm
 * that its bytes are unchanged. Other tests cover opens that must be refused, a missing output
 * that must be created, a pipe without a partner and a device that refuses all bytes. The locking
 * checks differ by platform: share modes on Windows, flock elsewhere.
 */
#include "raw_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "akkharin/text_file.h"
#include "file_error.h"
#include "support/file_bytes.h"
#include "support/work_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace akkharin {
namespace {

using test::ReadFileBytes;
using test::WorkFolder;
using test::WriteFileBytes;

// The lines end in CR LF, which the reader strips: the first one is expected back as "Pa.thama.m".
const std::string kInput = "Pa.thama.m\r\n\"nyaa\r\n";

class ExclusiveHold : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(m_dir.Path("sub"));
        WriteFileBytes(m_in, kInput);
    }

    WorkFolder m_dir;
    const std::string m_in = m_dir.Path("Input.txt");
};

TEST_F(ExclusiveHold, AHeldFileOpensNoSecondTime) {
    for (const bool holdForWriting : {false, true}) {
        SCOPED_TRACE(holdForWriting ? "held for writing" : "held for reading");
        // Lives for one round only, so the second round starts with the file free again.
        OpenedFile held = holdForWriting ? OpenFileForWriting(m_in) : OpenFileForReading(m_in);
        ASSERT_NE(held.file, nullptr) << held.reason;
        const OpenedFile again = OpenFileForReading(m_in);
        EXPECT_EQ(again.file, nullptr);
        EXPECT_FALSE(again.reason.empty());
        EXPECT_EQ(OpenFileForWriting(m_in).file, nullptr);
        EXPECT_TRUE(held.file->Close());
        // Released with the close, not only with the object.
        EXPECT_NE(OpenFileForReading(m_in).file, nullptr);
    }
    // The file has been opened for writing by now, so this also shows that such an open does not
    // empty it.
    EXPECT_EQ(ReadFileBytes(m_in), kInput);
}

// The output must never turn out to be the input under another name: the open fails and the
// input keeps every byte.
TEST_F(ExclusiveHold, TheInputUnderAnotherNameDoesNotOpenAsOutput) {
    struct Alias {
        const char* name;
        std::string path;
    };
    std::vector<Alias> aliases = {
        {"same name", m_in},
        {"through the parent", m_dir.Path("sub/../Input.txt")},
        {"hard link", m_dir.Path("hard link.txt")},
    };
    // Uses the last entry of the list, so it must run before more aliases are added. The same
    // pairing holds for the symbolic link below.
    std::filesystem::create_hard_link(m_in, aliases.back().path);
#ifdef _WIN32
    aliases.push_back({"letter case", m_dir.Path("INPUT.TXT")});
    aliases.push_back({"backslashes through the parent", m_dir.Path("sub\\..\\input.txt")});
#else
    aliases.push_back({"symbolic link", m_dir.Path("symlink.txt")});
    std::filesystem::create_symlink(m_in, aliases.back().path);
    aliases.push_back({"symbolic link to the folder", m_dir.Path("folder link/Input.txt")});
    // The link leads to the folder that holds the input, so "folder link/Input.txt" reaches the
    // same file by way of a directory.
    std::filesystem::create_directory_symlink(m_dir.Root(), m_dir.Path("folder link"));
#endif

    // Stays open through the whole loop, as it is the hold that the aliases must run into.
    auto reader = OpenTextReader(m_in);
    ASSERT_NE(reader, nullptr);
    for (const Alias& alias : aliases) {
        SCOPED_TRACE(alias.name);
        std::string reason;
        EXPECT_EQ(OpenTextWriter(alias.path, &reason), nullptr);
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(OpenTextReader(alias.path), nullptr);
    }
    // The refused opens must not have disturbed the first reader, which still starts at the first
    // line.
    std::string line;
    ASSERT_TRUE(reader->ReadLine(line));
    EXPECT_EQ(line, "Pa.thama.m");
    // Closed before the bytes are read back, since the hold would keep out that open too on
    // systems that enforce it.
    reader->Close();
    EXPECT_EQ(ReadFileBytes(m_in), kInput);
}

TEST_F(ExclusiveHold, MissingInputOrFolderDoesNotOpen) {
    struct Refusal {
        const char* name;
        std::string path;
        bool forWriting;
    };
    const Refusal refusals[] = {
        {"missing input", m_dir.Path("missing.txt"), false},
        {"folder as input", m_dir.Path("sub"), false},
        {"folder as output", m_dir.Path("sub"), true},
        {"output in a missing folder", m_dir.Path("nowhere/out.txt"), true},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        std::string reason;
        // The stream is a temporary, so a file that did open is released at the end of this
        // statement and cannot affect the next case.
        const bool opened = refusal.forWriting ? OpenTextWriter(refusal.path, &reason) != nullptr
                                               : OpenTextReader(refusal.path, &reason) != nullptr;
        EXPECT_FALSE(opened);
        EXPECT_FALSE(reason.empty());
    }
    // A failed open for reading must not leave a new file behind.
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("missing.txt")));
}

TEST_F(ExclusiveHold, MissingOutputIsCreatedEmpty) {
    const std::string out = m_dir.Path("new.txt");
    auto writer = OpenTextWriter(out);
    ASSERT_NE(writer, nullptr);
    writer->Close();
    ASSERT_TRUE(std::filesystem::exists(out));
    EXPECT_EQ(ReadFileBytes(out), "");
}

#ifdef _WIN32
// Share modes are checked by the system for every open, so the most lenient open that any other
// program could make is refused too.
TEST_F(ExclusiveHold, NoOtherOpenOfAHeldFileSucceeds) {
    for (const bool holdForWriting : {false, true}) {
        SCOPED_TRACE(holdForWriting ? "held for writing" : "held for reading");
        OpenedFile held = holdForWriting ? OpenFileForWriting(m_in) : OpenFileForReading(m_in);
        ASSERT_NE(held.file, nullptr);
        // Asks only to read and shares everything, so a refusal can come only from the way the
        // holder opened the file.
        const HANDLE other = CreateFileA(m_in.c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Taken at once, before another call can overwrite the thread's last error.
        const DWORD error = GetLastError();
        EXPECT_EQ(other, INVALID_HANDLE_VALUE);
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        if (other != INVALID_HANDLE_VALUE) {
            CloseHandle(other);
        }
    }
}
#else
// Another process is kept out as well, by the lock it would have to take.
TEST_F(ExclusiveHold, AnotherProcessCannotLockAHeldFile) {
    for (const bool holdForWriting : {false, true}) {
        SCOPED_TRACE(holdForWriting ? "held for writing" : "held for reading");
        OpenedFile held = holdForWriting ? OpenFileForWriting(m_in) : OpenFileForReading(m_in);
        ASSERT_NE(held.file, nullptr);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // The child needs a descriptor of its own. The one inherited through fork shares the
            // parent's lock, so flock on that one would succeed and prove nothing.
            const int fd = ::open(m_in.c_str(), O_RDONLY);
            const bool refused =
                fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            // Leaves without destructors or exit handlers, which belong to the parent's test run.
            // The exit status is the only thing the child reports.
            _exit(refused ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child that was killed by a signal has no exit status, so a normal exit is checked
        // first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

// A named pipe with nobody writing to it must not hang the program at the open.
TEST_F(ExclusiveHold, NamedPipeWithoutPartnerDoesNotHang) {
    const std::string pipe = m_dir.Path("pipe.txt");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Must come before the reader is opened: with a reader at the other end, opening for writing
    // could succeed.
    EXPECT_EQ(OpenTextWriter(pipe), nullptr);  // no reader at the other end
    auto reader = OpenTextReader(pipe);
    ASSERT_NE(reader, nullptr);
    std::string line;
    // A pipe that has no writer reads as ended, so there is no first line and no wait.
    EXPECT_FALSE(reader->ReadLine(line));
}

// A real full disk: the system refuses the write, and the message names the device.
TEST(RealWriteFailure, FullDeviceRefusesTheBytes) {
    struct Case {
        const char* name;
        std::size_t bytes;
        bool failsOnWrite;
    };
    // The writer's buffer decides where the error shows. 5000 bytes exceed its 4096, so Write
    // itself has to flush and fails; 10 bytes stay in the buffer until Close.
    const Case cases[] = {
        {"a buffer's worth fails as it is written", 5000, true},
        {"a few bytes fail on close", 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        auto writer = OpenTextWriter("/dev/full", &reason);
        ASSERT_NE(writer, nullptr) << reason;
        EXPECT_EQ(writer->path(), "/dev/full");
        try {
            writer->Write(std::string(c.bytes, 'x'));
            // Reached only if Write did not throw, which is right for the small case alone.
            EXPECT_FALSE(c.failsOnWrite);
            writer->Close();
            ADD_FAILURE() << "no failure reported";
        } catch (const FileError& error) {
            EXPECT_EQ(error.cause(), FileError::diskFull);
            EXPECT_EQ(error.path(), "/dev/full");
            EXPECT_EQ(error.text(), "Disk full while accessing /dev/full.");
        }
        // After a failure the writer counts as closed, so closing it again must neither throw nor
        // try the bytes once more.
        EXPECT_NO_THROW(writer->Close());
        EXPECT_FALSE(writer->IsOpen());
    }
}
#endif

}  // namespace
}  // namespace akkharin
