#pragma once

#include <string>
#include <string_view>

namespace akkharin::test {

// A fresh folder under the system's temporary folder for one test's files, removed with everything
// in it at the end. Its paths are the system's own: backslashes on Windows, as a user would type
// them in a picker.
class WorkFolder {
  public:
    WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    ~WorkFolder();

    const std::string& Root() const { return m_root; }
    // The full path of a name inside the folder; the name's own separators are kept as they are,
    // so "sub/../in.txt" is another spelling of Path("in.txt").
    std::string Path(std::string_view name) const;

  private:
    std::string m_root;
};

}  // namespace akkharin::test
