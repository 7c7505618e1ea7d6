#include "private_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "cli_error.h"

namespace akkharin::cli {

PrivateFolder::PrivateFolder() {
    const char* const folder = std::getenv("TMPDIR");
    // Absolute, since LibreOffice is given its paths as URLs, where a relative path's first folder
    // would be taken for a host.
    std::error_code error;
    const std::filesystem::path base =
        std::filesystem::absolute(folder && *folder ? folder : "/tmp", error);
    std::string name = (error ? std::string(folder) : base.string()) + "/akkharin-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) {
        throw CliError("cannot make a temporary folder in " +
                       ShownName(name.substr(0, name.rfind('/'))) + ": " + SystemReason(errno));
    }
    m_path = std::move(name);
}

PrivateFolder::~PrivateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string PrivateFolder::Inside(const std::string& name, bool makeFolder) const {
    std::string inside = m_path + "/" + name;
    if (makeFolder && ::mkdir(inside.c_str(), 0700) != 0 && errno != EEXIST) {
        throw CliError("cannot make a temporary folder " + ShownName(inside) + ": " +
                       SystemReason(errno));
    }
    return inside;
}

}  // namespace akkharin::cli
