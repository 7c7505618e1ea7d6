// A write failure in the real program: the output lies on a tiny drive that fills up while the
// file is converted. The drive is a tmpfs that a CTest fixture mounts and links as T: in the Wine
// prefix (full_drive.sh); without it the test skips.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "akkharin/fonts.h"
#include "akkharin/text_file.h"
#include "convert_file_fixture.h"
#include "expected_conversion.h"
#include "resource.h"

namespace akkharin::wine {
namespace {

constexpr char kDriveRoot[] = "T:\\";
// The fixture makes it 16 KiB; anything much larger is not ours to fill.
constexpr ULONGLONG kLargestDriveToFill = 1 << 20;

struct DriveSpace {
    ULONGLONG total = 0;
    ULONGLONG free = 0;
};

std::optional<DriveSpace> SpaceOn(const char* root) {
    ULARGE_INTEGER freeToUs{}, total{}, free{};
    if (!GetDiskFreeSpaceExA(root, &freeToUs, &total, &free)) {
        return std::nullopt;
    }
    return DriveSpace{total.QuadPart, freeToUs.QuadPart};
}

class FullDrive : public ConvertFile {
  protected:
    void SetUp() override {
        const DWORD attributes = GetFileAttributesA(kDriveRoot);
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            GTEST_SKIP() << "no drive T:; it is a tmpfs that tests/wine/convert/full_drive.sh "
                            "mounts, which needs root under scripts/with-wine";
        }
        const std::optional<DriveSpace> space = SpaceOn(kDriveRoot);
        if (!space || space->total > kLargestDriveToFill) {
            GTEST_SKIP() << "drive T: is not the tiny drive of the fixture";
        }
        DeleteFileA(m_output.c_str());
        DeleteFileA(m_filler.c_str());
    }
    void TearDown() override {
        ConvertFile::TearDown();
        DeleteFileA(m_output.c_str());
        DeleteFileA(m_filler.c_str());
    }

    // Takes up every byte of the drive that is still free.
    void FillDrive() const {
        const UniqueFile filler(CreateFileA(m_filler.c_str(), GENERIC_WRITE, 0, nullptr,
                                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(filler);
        const std::string block(512, 'x');
        DWORD written = 0;
        while (WriteFile(filler.get(), block.data(), static_cast<DWORD>(block.size()), &written,
                         nullptr) &&
               written > 0) {
        }
    }

    const std::string m_output = std::string(kDriveRoot) + "full-drive-out.txt";
    const std::string m_filler = std::string(kDriveRoot) + "full-drive-filler.bin";
};

// More than the drive holds, in many lines, so that the conversion is well under way when the
// drive refuses a write.
std::string InputLargerThan(ULONGLONG bytes) {
    const std::string sample = ReadSample("dhammapada.txt");
    std::string input;
    while (input.size() < 3 * bytes) {
        input += sample;
    }
    return input;
}

TEST_F(FullDrive, AFailedWriteIsReportedWithTheStopIconAndTheOutputKeepsWhatReachedIt) {
    const std::string inputBytes = InputLargerThan(SpaceOn(kDriveRoot)->total);
    const std::string input = m_folder.Path("long-sutta.txt");
    WriteFileBytes(input, inputBytes);

    PickInputAndOutput(input, m_output);
    m_session.ChooseFont(IDC_FONT_VRIROMANPALI);
    const MessageBoxInfo failure = m_session.WaitForMessage();
    EXPECT_TRUE(IsProgramMessage(failure, "Disk full while accessing " + m_output + ".",
                                 MessageBoxIcon::stop));
    EXPECT_EQ(GetWindow(failure.window, GW_OWNER), m_session.MainWindow())
        << "the file error's box is owned by the main window";
    EXPECT_EQ(ErrorOpening(m_output), static_cast<DWORD>(ERROR_SUCCESS))
        << "the output is closed before the error is reported";
    m_session.Dismiss(failure);
    ExpectBackAtMainWindow();

    const std::string expected = ExpectedConversion(inputBytes, fontVriRomanPali);
    const std::optional<std::string> written = ReadFileBytes(m_output);
    ASSERT_TRUE(written.has_value()) << m_output << " is not there";
    EXPECT_GT(written->size(), 0u);
    EXPECT_LT(written->size(), expected.size());
    EXPECT_EQ(*written, expected.substr(0, written->size()))
        << "the output is not a beginning of the conversion";
    EXPECT_LT(SpaceOn(kDriveRoot)->free, kTextStreamBufferSize)
        << "the drive was not filled as far as it would go";
    EXPECT_EQ(ReadFileBytes(input), inputBytes);
}

// Less than one buffer of output reaches the file only when it is closed, after the completion
// message; the drive fills up while that message shows, so the close is what it refuses.
TEST_F(FullDrive, AFailedCloseIsReportedAfterTheCompletionMessage) {
    const std::string input = m_folder.Path("short-sutta.txt");
    const std::string inputBytes = "Eva.m me suta.m\r\n";
    WriteFileBytes(input, inputBytes);
    ASSERT_LT(ExpectedConversion(inputBytes, fontCSX).size(), kTextStreamBufferSize);

    PickInputAndOutput(input, m_output);
    m_session.ChooseFont(IDC_FONT_CSX);
    const MessageBoxInfo finished = m_session.WaitForMessage();
    EXPECT_TRUE(IsProgramMessage(finished, kFinished));
    FillDrive();
    ASSERT_EQ(SpaceOn(kDriveRoot)->free, 0u) << "the filler left room";
    m_session.Dismiss(finished);

    EXPECT_TRUE(IsProgramMessage(m_session.DismissNextMessage(),
                                 "Disk full while accessing " + m_output + ".",
                                 MessageBoxIcon::stop));
    ExpectBackAtMainWindow();
    EXPECT_EQ(ReadFileBytes(m_output), "") << "nothing reached the file";
    EXPECT_EQ(ErrorOpening(input), static_cast<DWORD>(ERROR_SUCCESS)) << "the input is released";
}

}  // namespace
}  // namespace akkharin::wine
