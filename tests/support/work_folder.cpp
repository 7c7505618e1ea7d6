/*
 * Makes a randomly named folder for a test and removes it with its contents on destruction.
 */
#include "support/work_folder.h"

#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

namespace akkharin::test {
namespace {

std::string NewFolder() {
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            temp / ("akkharin-test-" + std::to_string(random()));
        // False means that the name is taken, so another is tried; other errors throw.
        if (std::filesystem::create_directory(candidate)) {
            return candidate.string();
        }
    }
    throw std::runtime_error("no fresh folder could be made under " + temp.string());
}

}  // namespace

WorkFolder::WorkFolder() : m_root(NewFolder()) {}

WorkFolder::~WorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

std::string WorkFolder::Path(std::string_view name) const {
    // Joined as plain text to leave the name untouched. The cast is needed because the separator
    // is a wchar_t on Windows.
    return m_root + static_cast<char>(std::filesystem::path::preferred_separator) +
           std::string(name);
}

}  // namespace akkharin::test
