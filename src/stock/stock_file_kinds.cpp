// Telling a stock file by what it holds, for a name that has no extension.
#include "stock/stock_file_kinds.h"

#include <cstring>

#include "definitions/file_helpers.h"
#include "stock/dmf_format.h"
#include "stock/stl_import.h"

namespace {

bool StartsWithDmfMagic(std::FILE* stream) {
  char magic[sizeof DMF_MAGIC - 1];
  return std::fread(magic, 1, sizeof magic, stream) == sizeof magic &&
         std::memcmp(magic, DMF_MAGIC, sizeof magic) == 0;
}

}  // namespace

bool HasNoExtension(const std::string& path) {
  std::string whole, bare;
  GetFileNamePart(path, 1, whole);
  GetFileNamePart(path, 0, bare);
  return whole == bare;
}

int StockFileKindFromContent(const std::string& path) {
  FileStream file = OpenFileStream(path, "rb");
  if (!file) return STOCK_FILE_STL_ASCII;
  if (StartsWithDmfMagic(file.get())) return STOCK_FILE_DMF;
  // A grid file of another writer is told by a header that describes a grid
  // the file holds, unless the file is a mesh by the rules of the mesh reader.
  DmfHeader header;
  const bool gridHeader = ReadCheckedDmfHeader(file.get(), header) != 0;
  file.reset();
  if (gridHeader && DetectStlType(path) == STOCK_FILE_NONE) return STOCK_FILE_DMF;
  return STOCK_FILE_STL_ASCII;
}
