#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace akkharin::test {

// The bytes of the regular file at path, or nullopt when there is none or it cannot be read (held
// by another program, say). Devices and pipes are never read: they could give bytes without end.
std::optional<std::string> ReadFileBytes(const std::string& path);

// Replaces the file's bytes, creating it if missing; throws std::runtime_error when that fails.
void WriteFileBytes(const std::string& path, std::string_view bytes);

// The bytes of a file of the source tree, named from its root (AKKHARIN_SOURCE_DIR, else the
// current folder); the test fails when there is none.
std::string SourceFile(const std::string& path);

}  // namespace akkharin::test
