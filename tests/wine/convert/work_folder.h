#pragma once

#include <string>
#include <string_view>

#include "support/file_bytes.h"
#include "support/work_folder.h"

namespace akkharin::wine {

// Under Wine the folder is made under the Windows temp folder, with Windows paths, as a user
// would type them in a picker.
using test::ReadFileBytes;
using test::WorkFolder;
using test::WriteFileBytes;

// The same file reached through drive Z:, which Wine maps to the Unix root: another spelling that
// no picker can resolve to the first. Throws std::runtime_error outside Wine.
std::string PathThroughUnixRoot(const std::string& path);
// A file of samples/ in the source tree.
std::string ReadSample(std::string_view name);

}  // namespace akkharin::wine
