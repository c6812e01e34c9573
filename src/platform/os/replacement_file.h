// A file written whole or not at all. Every output of the system (stocks,
// meshes, reports, the optimised NC program, the cut data, images, settings
// and definition write-backs) is written through one of these: the text goes
// to a new file beside the target, which replaces the target in one rename
// once it is complete and on the disk. Until then the old file stays as it
// was, whatever happens to the writer (a full disk, an error, kill -9), and
// two writers of one target never mix: each has its own temporary file and
// the last to finish wins whole. Only a target that nothing may be renamed
// over (a device, or a file in a folder that takes no new file) is written in
// place.
#pragma once
#include <cstdio>
#include <string>

// Said when a target is written in place (Open): its folder takes no new
// file, but the target itself may be written, so it is, without the old
// version kept until the new one is whole. The upper layers install what
// says it (a line of the batch log); nullptr says nothing.
using InPlaceWriteNotice = void (*)(const std::string& target);
void SetInPlaceWriteNotice(InPlaceWriteNotice notice);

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
  // as nothing may be renamed over it; so is a target the user may write in
  // a folder that refuses the new file (the notice says so). 1, or 0 with
  // errno set: a folder (EISDIR), a file the user may not write (EACCES), a
  // folder that does not exist (ENOENT) or refuses the new file (EACCES,
  // EPERM, EROFS), a name too long (ENAMETOOLONG).
  int Open(const std::string& target, int append = 0);
  // The stream to write; nullptr when nothing is open.
  std::FILE* Stream() const { return stream_; }
  explicit operator bool() const { return stream_ != nullptr; }
  // The file that Commit replaces (a link's target), "" when nothing is open.
  const std::string& Target() const { return target_; }
  // The errno of the first write of the stream that failed; 0 when none did.
  int WriteError() const { return sink_.error; }

  // Puts the new version in place: flushed, on the disk, with the replaced
  // file's permissions. 1; or 0 with errno set when any write of the version
  // failed (errno is that write's: ENOSPC for a full disk) or it cannot be
  // put in place: the target is then as it was, except one written in place,
  // which is left empty when text had reached it (a part of a new version
  // after a part of the old could pass for a whole one). Nothing is open
  // afterwards either way.
  int Commit();
  // Drops the new version; the target stays as it was (one written in place:
  // as Commit leaves it on failure).
  void Discard();

  // What the stream writes through: the descriptor, and the first failure.
  struct Sink {
    int fd = -1;
    int error = 0;        // errno of the first write that failed
    bool dropping = false;  // text still buffered is thrown away
    bool reached = false;   // some text has reached the file
  };

 private:
  int OpenInPlace(const std::string& path, int append, bool regular);
  void Close(bool failed);

  std::FILE* stream_ = nullptr;
  Sink sink_;
  std::string target_;
  std::string temporary_;  // "" when written in place
  int keptMode_ = -1;      // permissions of the replaced file, -1 for a new one
  bool truncateAtEnd_ = false;  // in place: what lies beyond the new version goes
  bool inPlaceFile_ = false;    // in place, and a regular file
};
