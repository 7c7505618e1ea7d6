#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace akkharin::test {

// A fresh folder for one case's files, removed with everything in it at the end.
class WorkFolder {
  public:
    WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    ~WorkFolder();

    // The full path of a name inside the folder, as a picker would return it.
    std::string Path(std::string_view name) const;
    // Text with every "<dir>" replaced by the folder's path.
    std::string Expand(std::string text) const;

    void Write(std::string_view name, std::string_view bytes) const;
    // The file's bytes, or nullopt when it does not exist.
    std::optional<std::string> Read(std::string_view name) const;

  private:
    std::filesystem::path m_root;
};

}  // namespace akkharin::test
