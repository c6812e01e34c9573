// A file written whole or not at all. Every output of the system (stocks,
// meshes, reports, the optimised NC program, the cut data, images, settings
// and definition write-backs) is written through one of these: the text goes
// to a new file beside the target, which replaces the target in one rename
// once it is complete and on the disk. Until then the old file stays as it
// was, whatever happens to the writer (a full disk, an error, kill -9), and
// two writers of one target never mix: each has its own temporary file and
// the last to finish wins whole.
#pragma once
#include <cstdio>
#include <string>

class ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile() { Discard(); }

  // Starts a new version of target (a version begun before is discarded).
  // append: the new version begins with the old one's bytes. A symbolic link
  // is followed, so the file it names is replaced and the link stays. A
  // target that is no regular file (a device, a pipe) is written in place,
  // as nothing may be renamed over it. 1, or 0 with errno set: a folder
  // (EISDIR), a file the user may not write (EACCES), a folder that does not
  // exist or refuses the new file.
  int Open(const std::string& target, int append = 0);
  // The stream to write; nullptr when nothing is open.
  std::FILE* Stream() const { return stream_; }
  explicit operator bool() const { return stream_ != nullptr; }
  // The file that Commit replaces (a link's target), "" when nothing is open.
  const std::string& Target() const { return target_; }

  // Puts the new version in place: flushed, on the disk, with the replaced
  // file's permissions. 1; or 0 with errno set when any write of the version
  // failed or it cannot be put in place: the target is then as it was.
  // Nothing is open afterwards either way.
  int Commit();
  // Drops the new version; the target stays as it was.
  void Discard();

 private:
  std::FILE* stream_ = nullptr;
  std::string target_;
  std::string temporary_;  // "" when written in place
  int keptMode_ = -1;      // permissions of the replaced file, -1 for a new one
};
