#include "framework/failure_text.h"

#include <new>

#include "file_error.h"

namespace akkharin {

std::string FailureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const FileError& error) {
        return error.text();
    } catch (const std::bad_alloc&) {
        return "Out of memory.";
    } catch (...) {
        // What went wrong inside is no help to the user; that the command stopped is.
        return "The command stopped because of an unexpected error.";
    }
}

}  // namespace akkharin
