// Arbor files (.ATL): the first ARBOR, ARBOR2 or ARBOR3 line of the file is the
// arbor; "#" lines are comments and every other line is ignored.
#include <cstring>
#include <string>

#include "definitions/definition_files.h"
#include "definitions/file_helpers.h"
#include "definitions/line_grammar.h"
#include "definitions/tool_table.h"
#include "definitions/tool_table_items.h"
#include "platform/os/text_file.h"

namespace {

bool HasFolder(const std::string& path) { return path.find('/') != std::string::npos; }

}  // namespace

void ReadArborFile(std::string& path, ArborRecord& arbor) {
  arbor.defined = 0;
  arbor.stepCount = 0;
  std::memset(arbor.diameters, 0, sizeof arbor.diameters);
  std::memset(arbor.heights, 0, sizeof arbor.heights);

  // Tool tables written on Windows separate folders with "\".
  for (char& ch : path)
    if (ch == '\\') ch = '/';
  // An empty name (or one too long for a path) names no file, not the folder.
  if (!path.empty() && !HasFolder(path)) {
    std::string folder, joined;
    GetDirectoryPart(gDefinitionFiles[DEF_FILE_TTL].path, folder);
    // A name that does not fit the path buffer counts as not found.
    if (!JoinPath(folder, path, joined)) joined.clear();
    path = joined;
  }
  const bool isDefault = &arbor == &gToolTable.defaultArbor;
  DefinitionFile& atl = gDefinitionFiles[DEF_FILE_ATL];
  if (isDefault) {
    atl.path = path;
    StampDefinitionFile(atl);
  }
  FileStream file = OpenDefinitionFile(path);
  if (!file) {
    if (isDefault) atl.status = DEF_FILE_STATUS_NOT_FOUND;
    return;
  }
  if (isDefault) atl.status = DEF_FILE_STATUS_LOADED;
  char line[LINE_BUFFER_SIZE];
  while (ReadLinePiece(file.get(), line, sizeof line)) {
    if (line[0] == '#') continue;
    if (ReadArborLine(line, arbor)) return;
  }
}
