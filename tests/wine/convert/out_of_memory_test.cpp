// Memory running out in the middle of a conversion, for real: the input's one line is longer than
// a 32-bit program can hold, so reading it fails part way. The program reports it and goes on.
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

// Past the 2 GiB of address space that the program has, and past the longest string its library
// allows, so that no build of it could hold the line.
constexpr LONGLONG kEndlessLineBytes = 6LL << 30;

// A file of NUL bytes and no line end. Lengthening a file leaves it sparse (Wine does it with
// ftruncate), so it takes no room on disk.
void MakeSparseFile(const std::string& path, LONGLONG size) {
    const UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file) << "cannot create " << path;
    LARGE_INTEGER end{};
    end.QuadPart = size;
    ASSERT_TRUE(SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file.get())) << "error " << GetLastError();
}

TEST_F(ConvertFile, ALineTooLongToHoldIsReportedAsOutOfMemoryAndTheWindowGoesOn) {
    const std::string input = m_folder.Path("endless-line.txt");
    const std::string output = m_folder.Path("endless-line-converted.txt");
    MakeSparseFile(input, kEndlessLineBytes);
    ASSERT_FALSE(HasFatalFailure());

    PickInputAndOutput(input, output);
    m_session.ChooseFont(IDC_FONT_LEEDSBIT);
    const MessageBoxInfo failure = m_session.WaitForMessage();
    EXPECT_TRUE(IsProgramMessage(failure, "Out of memory.", MessageBoxIcon::stop));
    EXPECT_EQ(GetWindow(failure.window, GW_OWNER), m_session.MainWindow())
        << "the report is owned by the main window";
    EXPECT_EQ(ErrorOpening(input), static_cast<DWORD>(ERROR_SUCCESS))
        << "the input is closed before the report";
    EXPECT_EQ(ErrorOpening(output), static_cast<DWORD>(ERROR_SUCCESS))
        << "the output is closed before the report";
    m_session.Dismiss(failure);
    ExpectBackAtMainWindow();
    EXPECT_EQ(ReadFileBytes(output), "") << "no line was finished, so nothing was written";

    // The program is whole again: the next conversion runs to its end.
    const std::string sample = ReadSample("dhammapada.txt");
    const std::string nextInput = m_folder.Path("dhammapada.txt");
    const std::string nextOutput = m_folder.Path("dhammapada-converted.txt");
    WriteFileBytes(nextInput, sample);
    PickInputAndOutput(nextInput, nextOutput);
    m_session.ChooseFont(IDC_FONT_CSX);
    EXPECT_TRUE(IsProgramMessage(m_session.DismissNextMessage(), kFinished));
    ExpectBackAtMainWindow();
    EXPECT_EQ(ReadFileBytes(nextOutput), ExpectedConversion(sample, fontCSX));
}

}  // namespace
}  // namespace akkharin::wine
