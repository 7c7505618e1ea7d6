/*
 * Checks how a file error's cause and path become its message. The first test looks up the table
 * entry for a cause, including causes that fall back to the generic entry. The second builds
 * errors from a cause and a path and compares the finished text and the values kept. The third
 * throws an error and catches it through its standard base. The tests share no state, so their
 * order does not matter.
 */
#include "file_error.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

namespace akkharin {
namespace {

TEST(FileErrorString, EachCauseHasItsNumberAndText) {
    struct Case {
        FileError::Cause cause;
        // The cause held by the entry found. It differs from the cause asked for in the fallback
        // rows: asking for 5 gives the generic entry, 61857.
        FileError::Cause entry;
        unsigned stringId;
        std::string text;
    };
    const std::vector<Case> cases{
        {FileError::generic, FileError::generic, 61857,
         "An unknown error occurred while accessing %1."},
        {FileError::diskFull, FileError::diskFull, 61869, "Disk full while accessing %1."},
        // Never raised, but must still give a message rather than fail.
        {static_cast<FileError::Cause>(0), FileError::generic, 61857,
         "An unknown error occurred while accessing %1."},
        {static_cast<FileError::Cause>(5), FileError::generic, 61857,
         "An unknown error occurred while accessing %1."},
    };
    for (const Case& c : cases) {
        const FileErrorString& entry = FileErrorStringFor(c.cause);
        EXPECT_EQ(entry.cause, c.entry) << "cause " << c.cause;
        EXPECT_EQ(entry.stringId, c.stringId) << "cause " << c.cause;
        EXPECT_EQ(std::string(entry.text), c.text) << "cause " << c.cause;
    }
}

TEST(FileError, TextNamesThePath) {
    struct Case {
        FileError::Cause cause;
        std::string path;
        std::string text;
    };
    // An empty path just removes the placeholder, leaving "accessing .", and the bytes E0 FF,
    // which are not valid UTF-8, must come through unchanged.
    const std::vector<Case> cases{
        {FileError::generic, "C:\\Pali\\sutta.txt",
         "An unknown error occurred while accessing C:\\Pali\\sutta.txt."},
        {FileError::diskFull, "/tmp/out put.txt", "Disk full while accessing /tmp/out put.txt."},
        {FileError::diskFull, "", "Disk full while accessing ."},
        // A path that itself holds the placeholder is shown as it is, not expanded again.
        {FileError::generic, "D:\\100%1\\a.txt",
         "An unknown error occurred while accessing D:\\100%1\\a.txt."},
        {FileError::diskFull, "C:\\\xE0\xFF.txt", "Disk full while accessing C:\\\xE0\xFF.txt."},
    };
    for (const Case& c : cases) {
        const FileError error(c.cause, c.path);
        EXPECT_EQ(std::string(error.what()), c.text);
        EXPECT_EQ(error.text(), c.text);
        EXPECT_EQ(error.cause(), c.cause);
        EXPECT_EQ(error.path(), c.path);
    }
}

TEST(FileError, IsCaughtAsAStandardException) {
    try {
        throw FileError(FileError::diskFull, "E:\\x.txt");
    } catch (const std::exception& e) {
        // Caught by reference, the object is not sliced, so what() still gives the message with
        // the path.
        EXPECT_STREQ(e.what(), "Disk full while accessing E:\\x.txt.");
        return;
    }
    FAIL() << "not caught";
}

}  // namespace
}  // namespace akkharin
