// Arbor files (.ATL): the first ARBOR, ARBOR2 or ARBOR3 line of the file is the
// arbor; "#" lines are comments and every other line is ignored.
#include <cstring>

#include "definitions/definition_files.h"
#include "definitions/definition_grammar.h"
#include "definitions/tool_table.h"
#include "definitions/tool_table_items.h"
#include "platform/os/text_file.h"

namespace {

bool HasFolder(const std::string& path) { return path.find_first_of("/\\") != std::string::npos; }

}  // namespace

void ReadArborFile(std::string& path, ArborRecord& arbor) {
  arbor.defined = 0;
  arbor.stepCount = 0;
  std::memset(arbor.diameters, 0, sizeof arbor.diameters);
  std::memset(arbor.heights, 0, sizeof arbor.heights);

  if (!HasFolder(path)) {
    std::string folder, joined;
    GetDirectoryPart(gDefinitionFiles[DEFINITION_FILE_TTL].path, folder);
    // A name that does not fit the path buffer counts as not found.
    if (!JoinPath(folder, path, joined)) joined.clear();
    path = joined;
  }
  const bool isDefault = &arbor == &gToolTable.defaultArbor;
  DefinitionFile& atl = gDefinitionFiles[DEFINITION_FILE_ATL];
  if (isDefault) {
    atl.path = path;
    StampDefinitionFile(DEFINITION_FILE_ATL);
  }
  FilePtr file = OpenDefinitionFileForRead(path);
  if (!file) {
    if (isDefault) atl.status = -1;
    return;
  }
  if (isDefault) atl.status = 1;
  char line[kDefinitionLineSize];
  while (ReadLinePiece(file.get(), line, sizeof line)) {
    if (line[0] == '#') continue;
    int kind, c;
    if (KeywordAt(line, 0, "ARBOR3")) {
      kind = ARBOR_KIND_ARBOR3;
      c = 7;
    } else if (KeywordAt(line, 0, "ARBOR2")) {
      kind = ARBOR_KIND_ARBOR2;
      c = 7;
    } else if (KeywordAt(line, 0, "ARBOR")) {
      kind = ARBOR_KIND_ARBOR;
      c = 6;
    } else {
      continue;
    }
    const int length = static_cast<int>(std::strlen(line));
    if (c > length) c = length;
    ReadArborList(kind, c, line, arbor);
    arbor.defined = 1;
    return;
  }
}
