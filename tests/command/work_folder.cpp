/*
 * Gives a test its own folder under the system's temporary directory and helpers to name, fill and
 * read files in it.
 */
#include "work_folder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace akkharin::test {

namespace {

// create_directory returns false when the folder already exists, so a name that is taken leads to
// another try with a new random number. After 100 tries it throws.
std::filesystem::path NewFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = std::filesystem::temp_directory_path() /
                                                ("akkharin-command-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            return candidate;
        }
    }
    throw std::runtime_error("no fresh work folder");
}

}  // namespace

WorkFolder::WorkFolder() : m_root(NewFolder()) {}

WorkFolder::~WorkFolder() {
    std::error_code ignored;
    // The error_code form reports failure without throwing; an exception leaving a destructor
    // would end the whole test program.
    std::filesystem::remove_all(m_root, ignored);
}

std::string WorkFolder::Path(std::string_view name) const {
    return m_root.string() + "/" + std::string(name);
}

std::string WorkFolder::Expand(std::string text) const {
    constexpr std::string_view kMarker = "<dir>";
    const std::string root = m_root.string();
    // The search resumes after the inserted path, so a path that itself contained the marker could
    // not cause an endless loop.
    for (std::size_t at = text.find(kMarker); at != std::string::npos;
         at = text.find(kMarker, at + root.size())) {
        text.replace(at, kMarker.size(), root);
    }
    return text;
}

void WorkFolder::Write(std::string_view name, std::string_view bytes) const {
    std::ofstream file(Path(name), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        throw std::runtime_error("cannot write " + Path(name));
    }
}

std::optional<std::string> WorkFolder::Read(std::string_view name) const {
    // Binary mode keeps "\r\n" as it is on disk. An empty file gives an empty string, not nullopt.
    std::ifstream file(Path(name), std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace akkharin::test
