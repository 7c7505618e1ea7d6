// The package layer: what a copy keeps of each entry, the limits that stop a ZIP bomb, and the
// archives it refuses. The archives are made with libzip itself.

#include "zip_package.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "akkharin/byte_stream.h"
#include "document_error.h"
#include "fd_sink.h"
#include "posix/unique_fd.h"
#include "support/case_name.h"
#include "support/file_bytes.h"
#include "support/work_folder.h"

namespace akkharin::document {
namespace {

using test::WorkFolder;

std::string ReadBytes(const std::string& path) {
    return test::ReadFileBytes(path).value_or("");
}

struct Entry {
    std::string name;
    std::string bytes;
    zip_int32_t method = ZIP_CM_DEFLATE;
    bool encrypted = false;
};

void MakeZip(const std::string& path, const std::vector<Entry>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << error;
    for (const Entry& entry : entries) {
        zip_source_t* source =
            zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, 0);
        ASSERT_GE(index, 0) << zip_strerror(archive);
        const auto at = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(archive, at, entry.method, 9);
        zip_file_set_mtime(archive, at, 1700000000, 0);
        zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, 0100640u << 16);
        if (entry.encrypted) {
            ASSERT_EQ(zip_file_set_encryption(archive, at, ZIP_EM_AES_256, "secret"), 0);
        }
    }
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// The packed bytes of an entry, as the archive holds them.
std::string PackedBytes(zip_t* archive, zip_uint64_t index) {
    zip_stat_t stat;
    zip_stat_index(archive, index, 0, &stat);
    zip_file_t* file = zip_fopen_index(archive, index, ZIP_FL_COMPRESSED);
    std::string bytes(stat.comp_size, '\0');
    const zip_int64_t got = zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return bytes;
}

std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const DocumentError& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

TEST(ZipPackage, CopyKeepsEveryEntryAndReplacesOnlyTheChangedOnes) {
    WorkFolder dir;
    const std::string xml(5000, 'x');
    MakeZip(dir.Path("in.zip"),
            {{"mimetype", "application/vnd.oasis.opendocument.text", ZIP_CM_STORE},
             {"content.xml", xml},
             {"Pictures/a.png", std::string(300, '\x89'), ZIP_CM_STORE},
             {"styles.xml", xml + "y"}});
    const std::string input = ReadBytes(dir.Path("in.zip"));
    ZipPackage package(input);
    MemorySink out;
    package.WriteTo(out, {{1, "<new/>"}});
    test::WriteFileBytes(dir.Path("out.zip"), out.bytes());

    int error = 0;
    zip_t* before = zip_open(dir.Path("in.zip").c_str(), ZIP_RDONLY, &error);
    zip_t* after = zip_open(dir.Path("out.zip").c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_NE(after, nullptr) << error;
    ASSERT_EQ(zip_get_num_entries(after, 0), 4);
    for (zip_uint64_t i = 0; i < 4; ++i) {
        zip_stat_t old, made;
        zip_stat_index(before, i, 0, &old);
        zip_stat_index(after, i, 0, &made);
        EXPECT_STREQ(made.name, old.name);
        EXPECT_EQ(made.comp_method, old.comp_method) << old.name;
        EXPECT_EQ(made.mtime, old.mtime) << old.name;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(after, i, 0, &system, &attributes);
        EXPECT_EQ(attributes, 0100640u << 16) << old.name;
        if (i != 1) {
            EXPECT_EQ(PackedBytes(after, i), PackedBytes(before, i)) << old.name;
        }
    }
    zip_discard(before);
    zip_discard(after);
    ZipPackage written(out.bytes());
    EXPECT_EQ(written.Read(1), "<new/>");
    EXPECT_EQ(written.Read(3), xml + "y");
}

// Office names parts without regard to letter case, OpenDocument with it.
TEST(ZipPackage, FindsAPartByItsNameInEitherWay) {
    WorkFolder dir;
    MakeZip(dir.Path("in.zip"), {{"[Content_Types].xml", "<a/>"}, {"word/document.xml", "<b/>"}});
    const std::string input = ReadBytes(dir.Path("in.zip"));
    const ZipPackage package(input);
    EXPECT_EQ(package.Find("word/document.xml", false), 1u);
    EXPECT_EQ(package.Find("Word/Document.XML", true), 1u);
    EXPECT_EQ(package.Find("Word/Document.XML", false), std::nullopt);
    EXPECT_EQ(package.Find("[content_types].xml", true), 0u);
    EXPECT_EQ(package.Find("word/document", true), std::nullopt);
}

// libzip goes back to complete each entry's header, which a pipe cannot take: the command line's
// sink gives it the same bytes in order, and a file the same bytes as memory.
TEST(ZipPackage, PipeGetsTheSameArchiveAsAFile) {
    WorkFolder dir;
    MakeZip(dir.Path("in.zip"), {{"content.xml", std::string(3000, 'x')}, {"b.xml", "<b/>"}});
    const std::string input = ReadBytes(dir.Path("in.zip"));
    ZipPackage package(input);
    {
        UniqueFd out(::open(dir.Path("out.zip").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
        cli::FdSink sink(out.get());
        package.WriteTo(sink, {{1, "<new/>"}});
    }
    MemorySink memory;
    package.WriteTo(memory, {{1, "<new/>"}});
    EXPECT_EQ(memory.bytes(), ReadBytes(dir.Path("out.zip")));
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    UniqueFd reader(ends[0]);
    {
        UniqueFd writer(ends[1]);
        cli::FdSink sink(writer.get());
        package.WriteTo(sink, {{1, "<new/>"}});
    }
    std::string piped;
    char block[4096];
    for (ssize_t n; (n = ::read(reader.get(), block, sizeof block)) > 0;) {
        piped.append(block, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(piped, ReadBytes(dir.Path("out.zip")));
}

TEST(ZipPackage, OutputThatRefusesTheBytesIsReported) {
    WorkFolder dir;
    MakeZip(dir.Path("in.zip"), {{"content.xml", "<a/>"}});
    const std::string input = ReadBytes(dir.Path("in.zip"));
    ZipPackage package(input);
    UniqueFd full(::open("/dev/full", O_WRONLY));
    ASSERT_TRUE(full.valid());
    cli::FdSink sink(full.get());
    try {
        package.WriteTo(sink, {});
        FAIL() << "nothing thrown";
    } catch (const OutputError& error) {
        EXPECT_STREQ(error.what(), "No space left on device");
        EXPECT_EQ(error.systemError(), ENOSPC);
    }
}

// What a sink throws is what WriteTo throws, and what was written is discarded.
TEST(ZipPackage, SinkFailureComesBackAsItWasThrown) {
    struct FailingSink final : OffsetSink {
        void WriteAt(std::uint64_t offset, std::string_view bytes) override {
            if (offset + bytes.size() > 100) {
                throw OutputError("Disk quota exceeded", EDQUOT);
            }
            written += bytes.size();
        }
        void Discard() noexcept override { discarded = true; }
        std::size_t written = 0;
        bool discarded = false;
    };
    WorkFolder dir;
    MakeZip(dir.Path("in.zip"), {{"content.xml", std::string(5000, 'x'), ZIP_CM_STORE}});
    const std::string input = ReadBytes(dir.Path("in.zip"));
    ZipPackage package(input);
    FailingSink sink;
    try {
        package.WriteTo(sink, {});
        FAIL() << "nothing thrown";
    } catch (const OutputError& error) {
        EXPECT_STREQ(error.what(), "Disk quota exceeded");
        EXPECT_EQ(error.systemError(), EDQUOT);
    }
    EXPECT_GT(sink.written, 0u);
    EXPECT_TRUE(sink.discarded);
}

// unzip, Python's zipfile and LibreOffice read an archive with bytes after its end record.
TEST(ZipPackage, BytesAfterTheEndRecordAreLeftOut) {
    WorkFolder dir;
    MakeZip(dir.Path("in.zip"), {{"content.xml", "<a/>"}, {"b.xml", "<b/>", ZIP_CM_STORE}});
    const std::string whole = ReadBytes(dir.Path("in.zip"));
    for (const std::string& tail : {std::string(1, '\0'), std::string("PK\x05\x06 and more")}) {
        SCOPED_TRACE(tail);
        const std::string longer = whole + tail;
        ZipPackage package(longer);
        ASSERT_EQ(package.EntryCount(), 2u);
        EXPECT_EQ(package.Read(0), "<a/>");
        EXPECT_EQ(package.Read(1), "<b/>");
        MemorySink out;
        package.WriteTo(out, {});
        EXPECT_EQ(out.bytes().size(), whole.size());
    }
}

// An entry that is copied as it is packed cannot be copied encrypted without its password.
TEST(ZipPackage, EncryptedEntryToCopyIsRefused) {
    WorkFolder dir;
    MakeZip(dir.Path("in.zip"),
            {{"content.xml", "<a/>"}, {"Thumbnails/t.png", "png", ZIP_CM_STORE, true}});
    const std::string input = ReadBytes(dir.Path("in.zip"));
    ZipPackage package(input);
    EXPECT_EQ(package.Read(0), "<a/>");
    MemorySink out;
    EXPECT_EQ(MessageOf([&] {
                  package.WriteTo(out, {{0, "<b/>"}});
              }),
              "is refused: Thumbnails/t.png is encrypted");
    EXPECT_EQ(out.bytes(), "");
}

struct LimitCase {
    std::string name;
    ZipLimits limits;
    std::vector<Entry> entries;
    std::string message;  // of reading every entry in turn; {packed} is the last one's packed size
};

// A failing case is named by its name, not by a dump of its bytes.
void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class ZipLimitsTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ZipLimitsTest, RefusesWhatWouldUnpackPastThem) {
    const LimitCase& c = GetParam();
    WorkFolder dir;
    MakeZip(dir.Path("bomb.zip"), c.entries);
    const std::string input = ReadBytes(dir.Path("bomb.zip"));
    ZipPackage package(input, c.limits);
    std::string expected = c.message;
    if (const std::size_t at = expected.find("{packed}"); at != std::string::npos) {
        int error = 0;
        zip_t* archive = zip_open(dir.Path("bomb.zip").c_str(), ZIP_RDONLY, &error);
        zip_stat_t stat;
        zip_stat_index(archive, c.entries.size() - 1, 0, &stat);
        zip_discard(archive);
        expected.replace(at, 8, std::to_string(stat.comp_size));
    }
    EXPECT_EQ(MessageOf([&] {
                  for (std::uint64_t i = 0; i < package.EntryCount(); ++i) {
                      package.Read(i);
                  }
              }),
              expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZipLimitsTest,
    ::testing::Values(
        LimitCase{"OnePartPastItsLimit",
                  {1000, 5000, 1000},
                  {{"word/document.xml", std::string(1001, 'x'), ZIP_CM_STORE}},
                  "is refused: word/document.xml would unpack to 1001 bytes, past the 1000 bytes "
                  "that a part of a document may unpack to"},
        LimitCase{"PartsTogetherPastTheTotal",
                  {1000, 1000, 1000},
                  {{"a.xml", std::string(600, 'x'), ZIP_CM_STORE},
                   {"b.xml", std::string(600, 'x'), ZIP_CM_STORE}},
                  "is refused: b.xml would unpack to 600 bytes more, past the 1000 bytes that all "
                  "the parts of a document may unpack to together"},
        LimitCase{
            "PackedTooTightly",
            {1 << 20, 1 << 20, 100},
            {{"content.xml", std::string(100000, ' ')}},
            "is refused: content.xml would unpack to 100000 bytes from {packed}, more than 100 "
            "times its packed size"},
        LimitCase{"WithinTheLimits",
                  {1 << 20, 1 << 20, 1000},
                  {{"a.xml", std::string(2000, 'x')}, {"b.xml", "<b/>", ZIP_CM_STORE}},
                  "(nothing thrown)"}),
    test::ByCaseName{});

struct RefusedCase {
    std::string name;
    std::function<void(const std::string& path)> make;
    std::string message;
};

// A failing case is named by its name, not by a dump of its bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedArchiveTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedArchiveTest, SaysWhy) {
    WorkFolder dir;
    const std::string path = dir.Path("refused.zip");
    GetParam().make(path);
    EXPECT_EQ(MessageOf([&] {
                  const std::string input = ReadBytes(path);
                  ZipPackage package(input);
                  for (std::uint64_t i = 0; i < package.EntryCount(); ++i) {
                      package.Read(i);
                  }
              }),
              GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedArchiveTest,
    ::testing::Values(
        RefusedCase{
            "NotZip",
            [](const std::string& path) { test::WriteFileBytes(path, "Eva.m me suta.m\r\n"); },
            "is not a ZIP archive, so not a document of this kind"},
        RefusedCase{"Empty", [](const std::string& path) { test::WriteFileBytes(path, ""); },
                    "is not a ZIP archive, so not a document of this kind"},
        RefusedCase{"CutShort",
                    [](const std::string& path) {
                        MakeZip(path, {{"word/document.xml", std::string(4000, 'x')}});
                        const std::string whole = ReadBytes(path);
                        test::WriteFileBytes(path, whole.substr(0, whole.size() / 2));
                    },
                    "is cut short or damaged: its ZIP directory is missing"},
        RefusedCase{
            "OneNameInTwoLetterCases",
            [](const std::string& path) {
                MakeZip(path, {{"word/document.xml", "<a/>"}, {"Word/Document.xml", "<b/>"}});
            },
            "is refused: it holds two entries named word/document.xml and "
            "Word/Document.xml, which differ only in letter case"},
        RefusedCase{"Encrypted",
                    [](const std::string& path) {
                        MakeZip(path, {{"content.xml", "<a/>", ZIP_CM_DEFLATE, true}});
                    },
                    kPasswordProtected}),
    test::ByCaseName{});

}  // namespace
}  // namespace akkharin::document
