// The in-memory program store.
#include "nc/nc_program_store.h"

#include <climits>
#include <cstring>
#include <string>

#include "definitions/controller_table.h"
#include "definitions/file_helpers.h"
#include "definitions/nc_file_path.h"
#include "definitions/plugin_tables.h"
#include "kernel/program_flags.h"
#include "nc/nc_line_source.h"
#include "nc/nc_state.h"
#include "nc/nc_words.h"
#include "nc/notify_services.h"
#include "platform/os/text_file.h"

// Reads the NC file into one block of zero-terminated pieces and notes where its O-number
// sub-programs begin. LoadNcFileIndex hands each piece to ScanPiece, whose small state machine
// opens an entry at an O word and records it through CompleteEntry only once the end word is met.
// The three index vectors run in parallel: position k in each describes the same sub-program, and
// count equals their length.
NcSubprogramTable gNcSubprograms;

namespace {

// SCAN_MAIN lasts until the first M30 or M02, so the main program's own O number is never indexed.
enum ScanState { SCAN_MAIN, SCAN_BETWEEN, SCAN_INSIDE };

struct IndexScan {
  ScanState state = SCAN_MAIN;
  int32_t oNumber = 0;
  int32_t startOffset = 0;
  int32_t firstLine = 0;
};

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Position of the first word of a stored piece: the first letter, "(" or ";"
// (or the end); after an N word the first letter or "(" after it. -1 when the
// line has no first word after its N.
int32_t FirstWordAt(const char* piece, int32_t length) {
  int32_t i = 0;
  while (i < length && !IsAsciiLetter(piece[i]) && piece[i] != '(' && piece[i] != ';') ++i;
  // In "N10 G01" the N at 0 is passed over and 4, the G, is returned; "N10" alone gives -1.
  if (i >= length || (piece[i] != 'N' && piece[i] != 'n')) return i;
  for (++i; i < length; ++i)
    if (IsAsciiLetter(piece[i]) || piece[i] == '(') return i;
  return -1;
}

void ReportIndexFull() {
  if (gNcSubprograms.overflowReported) return;
  gNcSubprograms.overflowReported = 1;
  if (gLanguageEnglish)
    NotifyUser(nullptr, "More than 1000 sub-programs: only the first 1000 are indexed.", "NC program",
               MB_OK | MB_ICONWARNING);
  else
    NotifyUser(nullptr, "サブプログラムが1000を超えています。最初の1000個だけを登録します。", "NCプログラム",
               MB_OK | MB_ICONWARNING);
}

void CompleteEntry(const IndexScan& scan) {
  NcSubprogramTable& t = gNcSubprograms;
  // Beyond the limit only the index stops growing; the text of further sub-programs is still
  // stored.
  if (t.count >= NC_SUBPROGRAM_MAX) {
    ReportIndexFull();
    return;
  }
  t.oNumbers.push_back(scan.oNumber);
  t.startOffsets.push_back(scan.startOffset);
  t.firstLines.push_back(scan.firstLine);
  ++t.count;
}

// Moves the scan on by the first word of one stored piece.
void ScanPiece(IndexScan& scan, const char* piece, int32_t length, int32_t offset, int32_t lineNo) {
  const int32_t at = FirstWordAt(piece, length);
  if (at < 0 || at >= length) return;
  const char c = piece[at];
  const char* next = piece + at + 1;
  const int32_t rest = length - at - 1;
  // An O word met while an entry is still open replaces it, so a sub-program without an end word
  // is not indexed.
  if (c == 'O' && scan.state != SCAN_MAIN) {
    // The number reader stops at the piece's zero.
    int32_t cursor = at + 1;
    int32_t o = 0;
    {
      // The guard's scope closes right after the parse and puts back the reader's error fields.
      const QuietWordErrors quiet;  // the run reports the line when it reads it
      ParseIntWord(cursor, piece, o);
    }
    scan = {SCAN_INSIDE, o, offset, lineNo - 1};
  } else if (c == 'M' && rest >= 2) {
    if ((next[0] == '3' && next[1] == '0') || (next[0] == '0' && next[1] == '2')) {
      scan.state = SCAN_BETWEEN;
    } else if (next[0] == '9' && next[1] == '9' && scan.state == SCAN_INSIDE) {
      CompleteEntry(scan);
      scan.state = SCAN_BETWEEN;
    }
  } else if (c == 'R' && rest >= 2 && next[0] == 'T' && next[1] == 'S' &&
             gController.productOsp && scan.state == SCAN_INSIDE) {
    CompleteEntry(scan);
    scan.state = SCAN_BETWEEN;
  }
}

void ClearReaderLevels() {
  NcReaderState& r = gNcReader;
  for (int l = 0; l < NC_LEVEL_COUNT; ++l) {
    r.levelLine[l] = 0;
    r.levelInMemory[l] = 0;
    r.levelSubprogram[l] = 0;
    r.levelOffset[l] = 0;
  }
  for (auto& name : r.levelName) name[0] = '\0';
  r.subprogramPath[0] = '\0';
  r.ncFolder[0] = '\0';
  r.level = 0;
}

}  // namespace

void FreeNcFileIndex() {
  NcSubprogramTable& t = gNcSubprograms;
  // Swapping with an empty vector releases the memory, which clear() would keep.
  std::vector<char>().swap(t.text);
  std::vector<int32_t>().swap(t.oNumbers);
  std::vector<int32_t>().swap(t.startOffsets);
  std::vector<int32_t>().swap(t.firstLines);
  t.count = 0;
  // With 0 here the next load reads the file again even if its write time is unchanged.
  t.fileTime = 0;
  t.mainProgramSize = 0;
  t.overflowReported = 0;
  ClearReaderLevels();
}

// When an O number occurs twice, the entry completed first wins.
int FindSubprogramIndex(int32_t o) {
  for (int32_t k = 0; k < gNcSubprograms.count; ++k)
    if (gNcSubprograms.oNumbers[k] == o) return k;
  return -1;
}

void LoadNcFileIndex() {
  if (gReaderPluginIndex >= 0 || !gController.runTypeMemory) return;
  FileInfo info;
  if (!GetFileInfo(gNcFilePath, info) || info.isDirectory) return;
  NcSubprogramTable& t = gNcSubprograms;
  if (info.lastWriteTime == t.fileTime && t.fileTime != 0) return;
  // Opened before anything is cleared, so a failure keeps the previous store usable.
  FileStream file = OpenFileStream(gNcFilePath, "rb");
  if (!file) return;
  SkipByteOrderMark(file.get());

  t.fileTime = info.lastWriteTime;
  t.text.clear();
  t.text.reserve(static_cast<std::size_t>(info.size) + 64);
  t.oNumbers.clear();
  t.startOffsets.clear();
  t.firstLines.clear();
  t.oNumbers.reserve(NC_SUBPROGRAM_MAX);
  t.startOffsets.reserve(NC_SUBPROGRAM_MAX);
  t.firstLines.reserve(NC_SUBPROGRAM_MAX);
  t.count = 0;
  t.mainProgramSize = 0;
  t.overflowReported = 0;

  std::string folder;
  GetDirectoryPart(gNcFilePath, folder);
  // Strictly less, because the terminating zero needs a place too.
  if (folder.size() < NC_FOLDER_CAPACITY) {
    std::memcpy(gNcReader.ncFolder, folder.c_str(), folder.size() + 1);
  } else {
    gNcReader.ncFolder[0] = '\0';
  }

  IndexScan scan;
  char piece[NC_LINE_CAPACITY];
  int32_t lineNo = 0;
  for (;;) {
    int32_t length = ReadNcLinePiece(file.get(), piece);
    if (length == 0) break;
    ++lineNo;
    // Counts raw bytes before replacements and line-end removal. The state is tested before this
    // piece is scanned, so the M30 line is included: "G0" and "M30" with CR LF give 4 + 5 = 9.
    if (t.count == 0 && scan.state == SCAN_MAIN) t.mainProgramSize += length;
    ApplyTextSubstitutions(length, piece);
    // Stored without its line end: CR LF, LF, or nothing on a last line.
    if (length > 0 && piece[length - 1] == '\n') --length;
    if (length > 0 && piece[length - 1] == '\r') --length;
    // ScanPiece needs this zero, since the number reader measures the piece with strlen.
    piece[length] = '\0';
    // Offsets are 32-bit: a program beyond 2 GB is stored up to there.
    if (t.text.size() + static_cast<std::size_t>(length) + 1 > static_cast<std::size_t>(INT32_MAX)) break;
    // Taken before the insert, so it points at the first character of this piece.
    const int32_t offset = static_cast<int32_t>(t.text.size());
    ScanPiece(scan, piece, length, offset, lineNo);
    // The extra 1 copies the zero: "O100" takes 5 bytes.
    t.text.insert(t.text.end(), piece, piece + length + 1);
  }
}

void ResetNcProgramStoreGlobals() {
  NcSubprogramTable& t = gNcSubprograms;
  t = NcSubprogramTable{};
}
