/*
 * Throws one exception of each kind, catches it as an exception_ptr and checks the sentence
 * FailureText makes of it. File errors and memory shortage get their own wording; the remaining
 * cases share one general sentence that shows nothing of the exception's own text.
 */
#include "framework/failure_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "file_error.h"

namespace akkharin {
namespace {

constexpr char kUnexpected[] = "The command stopped because of an unexpected error.";

struct FailureCase {
    const char* name;
    std::function<void()> raise;
    std::string text;
};

TEST(FailureText, NamesAFileErrorAndOutOfMemoryAndSaysLittleOfAnythingElse) {
    const FailureCase cases[] = {
        {"file error", [] { throw FileError(FileError::diskFull, "C:\\out.txt"); },
         FileError(FileError::diskFull, "C:\\out.txt").text()},
        {"bad_alloc", [] { throw std::bad_alloc(); }, "Out of memory."},
        {"bad_array_new_length, a kind of bad_alloc", [] { throw std::bad_array_new_length(); },
         "Out of memory."},
        {"length_error", [] { throw std::length_error("basic_string::_M_create"); }, kUnexpected},
        {"runtime_error", [] { throw std::runtime_error("internal detail"); }, kUnexpected},
        {"not an exception class", [] { throw 42; }, kUnexpected},
    };
    for (const FailureCase& c : cases) {
        // Declared outside the try block because FailureText runs after the handler has ended; the
        // pointer keeps the exception alive until then.
        std::exception_ptr failure;
        try {
            c.raise();
        } catch (...) {
            failure = std::current_exception();
        }
        EXPECT_EQ(FailureText(failure), c.text) << c.name;
    }
}

}  // namespace
}  // namespace akkharin
