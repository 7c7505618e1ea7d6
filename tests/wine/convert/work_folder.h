#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace akkharin::wine {

// A fresh folder under the Windows temp folder for one test's files, removed with everything in
// it at the end. Paths are Windows paths with backslashes, as a user would type them in a picker.
class WorkFolder {
  public:
    WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    ~WorkFolder();

    const std::string& Root() const { return m_root; }
    std::string Path(std::string_view name) const;

  private:
    std::string m_root;
};

// The file's bytes, or nullopt when it cannot be opened.
std::optional<std::string> ReadFileBytes(const std::string& path);
// Replaces the file's contents; throws std::runtime_error on failure.
void WriteFileBytes(const std::string& path, std::string_view bytes);
// The same file reached through drive Z:, which Wine maps to the Unix root: another spelling that
// no picker can resolve to the first. Throws std::runtime_error outside Wine.
std::string PathThroughUnixRoot(const std::string& path);
// A file of samples/ in the source tree.
std::string ReadSample(std::string_view name);

}  // namespace akkharin::wine
