#pragma once

#include <string>

namespace akkharin::cli {

// A new folder of our own under TMPDIR (or /tmp), readable only by us, removed with everything in
// it on every way out.
class PrivateFolder {
  public:
    // Throws CliError when no folder can be made.
    PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();

    const std::string& path() const { return m_path; }
    // A path inside the folder; made as a folder when asked.
    std::string Inside(const std::string& name, bool makeFolder = false) const;

  private:
    std::string m_path;
};

}  // namespace akkharin::cli
