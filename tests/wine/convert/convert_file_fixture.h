#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "convert_session.h"
#include "dialogue_texts.h"
#include "driver/unique_handle.h"
#include "driver/window_query.h"
#include "message_checks.h"
#include "work_folder.h"

namespace akkharin::wine {

// A file opened as another program (a word processor) would hold it: no sharing at all.
inline UniqueFile HoldFile(const std::string& path, DWORD access) {
    return UniqueFile(CreateFileA(path.c_str(), access, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The system's answer to an attempt to open the file for reading, sharing nothing.
inline DWORD ErrorOpening(const std::string& path) {
    const UniqueFile handle = HoldFile(path, GENERIC_READ);
    return handle ? ERROR_SUCCESS : GetLastError();
}

// Names each case of a table after its `name`.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& tested) {
    return tested.param.name;
}

class ConvertFile : public ::testing::Test {
  protected:
    // The road up to the output picker: the first message, the input picker, the second message.
    void PickInput(const std::string& path) {
        m_session.ClickConvert();
        EXPECT_TRUE(IsProgramMessage(m_session.DismissNextMessage(), kFirstMessage));
        m_session.PickFile(path);
    }
    void PickInputAndOutput(const std::string& input, const std::string& output) {
        PickInput(input);
        EXPECT_TRUE(IsProgramMessage(m_session.DismissNextMessage(), kSecondMessage));
        m_session.PickFile(output);
    }
    // The run has ended: no further message, and the main window takes input again.
    void ExpectBackAtMainWindow() {
        EXPECT_TRUE(m_session.IsBackAtMainWindow())
            << "there is " << DescribeTopLevelWindowsOf(m_session.ProcessId());
    }

    // After a failure the program may be stuck in a window of the run; it is then killed.
    void TearDown() override {
        if (!HasFailure()) {
            EXPECT_TRUE(m_session.Exit()) << "the exit button ends it";
        }
    }

    WorkFolder m_folder;
    ConvertSession m_session;
};

}  // namespace akkharin::wine
