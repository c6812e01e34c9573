// A fresh temporary folder for a definition-reader test, made the current
// folder for the test's lifetime (marker files are relative to it).
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class DefinitionTestFolder {
 public:
  DefinitionTestFolder() {
    char pattern[] = "/tmp/veskal_def_XXXXXX";
    path_ = mkdtemp(pattern);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~DefinitionTestFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  DefinitionTestFolder(const DefinitionTestFolder&) = delete;
  DefinitionTestFolder& operator=(const DefinitionTestFolder&) = delete;

  // Writes the text byte for byte and returns the file's full path.
  std::string Write(const std::string& name, const std::string& text) const {
    const std::string full = path_ + "/" + name;
    std::ofstream(full, std::ios::binary) << text;
    return full;
  }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

 private:
  std::string path_;
  std::filesystem::path previous_;
};
