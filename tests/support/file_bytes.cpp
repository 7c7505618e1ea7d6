#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace akkharin::test {

std::optional<std::string> ReadFileBytes(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::string bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>{});
    if (file.bad()) {
        return std::nullopt;
    }
    return bytes;
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A full drive may refuse the bytes only as they are written out at the close.
    file.close();
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string SourceFile(const std::string& path) {
    const char* const root = std::getenv("AKKHARIN_SOURCE_DIR");
    std::ifstream file(std::string(root ? root : ".") + "/" + path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace akkharin::test
