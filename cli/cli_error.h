#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "akkharin/error.h"
#include "file_error.h"

namespace akkharin::cli {

// A failure to report as it stands: the text names the file and says what went wrong.
class CliError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A file's name as every message shows it: as it is, unless it holds a control character or bytes
// that are not UTF-8, which would forge a line of their own or reach the terminal as a command;
// then quoted for the shell as coreutils quotes it, 'a'$'\n''b'.
std::string ShownName(std::string_view name);

// Prints "akkharin-convert: MESSAGE" on standard error, as every failure and warning is said.
void Complain(const std::string& message);

// Whether a failed write's errno value is a full disk (or a full quota).
bool IsDiskFull(int error);
// A full disk as the Windows program says it, "Disk full while accessing PATH.", for an output
// named NAME: "standard output", or a path, which is made absolute and shown as ShownName shows it.
std::string DiskFullMessage(const std::string& name);

// Runs step, the conversion of the input whose name shown is shownName, and says its failure as
// the command line says every failure: the engine's message or the file's, and for anything
// else, memory exhaustion among them, "cannot convert NAME". Returns whether step succeeded.
template <typename Step>
bool Succeeds(const std::string& shownName, Step&& step) {
    try {
        step();
        return true;
    } catch (const CliError& error) {
        Complain(error.what());
    } catch (const akkharin::Error& error) {
        Complain(error.what());
    } catch (const std::bad_alloc&) {
        Complain("out of memory while converting " + shownName);
    } catch (const std::exception& error) {
        Complain("cannot convert " + shownName + ": " + error.what());
    }
    return false;
}

}  // namespace akkharin::cli
