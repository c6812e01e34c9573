#include "shell/startup/desktop_job.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "definitions/definition_files.h"
#include "definitions/nc_file_path.h"
#include "definitions/settings.h"
#include "definitions/settings_write_back.h"
#include "kernel/stock_grid.h"
#include "shell/commands/nc_selection.h"
#include "shell/commands/stock_command_support.h"
#include "shell/startup/command_line_requests.h"

namespace {

// A path as the program uses it, made full from the folder it started in.
std::string FullPath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  return gStartDirectory + path;
}

std::string Number(double value) {
  char buffer[64];
  FormatIniNumber(buffer, sizeof buffer, value);
  return buffer;
}

}  // namespace

std::vector<std::string> DesktopJobItems() {
  std::vector<std::string> items;
  items.push_back(gStartDirectory);
  items.push_back("-I");
  items.push_back(FullPath(gIniPath));
  // A definition file the settings do not name was given on the command line or
  // chosen in the session; one they name comes from them, as they may change.
  const struct {
    int entry;
    const char* option;
    const char* suffix;  // the command line adds it to a name without it
  } kDefinitions[] = {{DEF_FILE_TTL, "-T", ".TTL"}, {DEF_FILE_CTL, "-C", ".CTL"}, {DEF_FILE_MTL, "-M", ".MTL"}};
  for (const auto& d : kDefinitions) {
    const std::string path = FullPath(gDefinitionFiles[d.entry].path);
    if (path.empty() || !EndsWithNoCase(path, d.suffix) || path == FullPath(SettingsDefinitionPath(d.entry))) continue;
    items.push_back(d.option);
    items.push_back(path);
  }
  if (gStockGrid.state > STOCK_STATE_NONE) {
    if (!gStockFilePath.empty()) {
      items.push_back("-D");
      items.push_back(FullPath(gStockFilePath));
    } else {
      // The block the stock stands in, as the command line takes a box: the far
      // corner first.
      const StockGrid& g = gStockGrid;
      items.push_back("-D(" + Number(g.maxX) + "," + Number(g.maxY) + "," + Number(g.topZ) + "," + Number(g.originX) +
                      "," + Number(g.originY) + "," + Number(g.bottomZ) + ")");
    }
  }
  if (gNcSelected > 0 && !gNcFilePath.empty()) items.push_back(FullPath(gNcFilePath));
  return items;
}

void WriteDesktopJob() {
  const char* file = std::getenv(kDesktopJobVariable);
  if (file == nullptr || *file == '\0') return;
  const std::vector<std::string> items = DesktopJobItems();
  for (const std::string& item : items)
    if (item.find_first_of("\n\r\"") != std::string::npos) return;
  const std::string path = file;
  const std::string fresh = path + ".new";
  {
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    for (const std::string& item : items) out << item << '\n';
    out.flush();
    if (!out) {
      std::remove(fresh.c_str());
      return;
    }
  }
  if (std::rename(fresh.c_str(), path.c_str()) != 0) std::remove(fresh.c_str());
}
