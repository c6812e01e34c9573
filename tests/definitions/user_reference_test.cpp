// The user's reference in the help (data/help/reference.htm) names every key
// the settings reader and the definition readers know: the keys come from the
// readers themselves (the keys the settings reader asks for, the keyword
// tables of the other readers), so a key added to a reader without its line in
// the reference fails here. Each table of the page that lists keys carries
// data-keys="<file>" and names its keys in <code> at the start of a row, the
// keyword before any <var> placeholder.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "definition_test_folder.h"
#include "definitions/color_table.h"
#include "definitions/controller_table.h"
#include "definitions/machine_table.h"
#include "definitions/settings.h"
#include "definitions/settings_requests.h"
#include "definitions/tool_table.h"
#include "definitions/tool_table_items.h"

namespace {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// data-keys name -> the keywords its table's rows begin with.
using DocumentedKeys = std::map<std::string, std::set<std::string>>;

DocumentedKeys KeysOfPage(const std::string& page) {
  DocumentedKeys keys;
  static const std::regex table(R"re(<table[^>]*data-keys="([^"]+)"[^>]*>([\s\S]*?)</table>)re");
  static const std::regex row(R"re(<tr[^>]*>\s*<td[^>]*>([\s\S]*?)</td>)re");
  static const std::regex code(R"re(<code>([^<]*))re");
  for (std::sregex_iterator t(page.begin(), page.end(), table), end; t != end; ++t) {
    std::set<std::string>& into = keys[(*t)[1]];
    const std::string body = (*t)[2];
    for (std::sregex_iterator r(body.begin(), body.end(), row); r != end; ++r) {
      const std::string cell = (*r)[1];
      for (std::sregex_iterator c(cell.begin(), cell.end(), code); c != end; ++c) {
        const std::string keyword = Trimmed((*c)[1]);
        if (!keyword.empty()) into.insert(keyword);
      }
    }
  }
  return keys;
}

class UserReference : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = ReadWholeFile(VESKAL_FIXTURES_DIR "/../../data/help/reference.htm");
    ASSERT_FALSE(page_.empty()) << "data/help/reference.htm is missing";
    documented_ = KeysOfPage(page_);
  }

  // Every keyword of the reader is in the table, and (both) every keyword the
  // table names is one the reader knows.
  void ExpectSameKeys(const std::string& table, const std::vector<std::string>& known, bool both) {
    SCOPED_TRACE("data-keys=\"" + table + "\"");
    ASSERT_TRUE(documented_.count(table)) << "no table lists these keys";
    const std::set<std::string>& listed = documented_[table];
    for (const std::string& k : known) EXPECT_TRUE(listed.count(k)) << "not in the reference: " << k;
    if (!both) return;
    const std::set<std::string> knownSet(known.begin(), known.end());
    for (const std::string& k : listed) EXPECT_TRUE(knownSet.count(k)) << "no reader knows: " << k;
  }

  std::string page_;
  DocumentedKeys documented_;
};

TEST_F(UserReference, NamesEverySettingsKeyInItsSection) {
  DefinitionTestFolder folder;
  // SHARE MODE on: SYNC DISPLAY is asked for only then. The command line names
  // nothing, so every key that it could stand in for is read from the file.
  folder.Write("veskal.ini", "[DMFdata]\nSHARE MODE=YES\n");
  gIniFileName = "veskal.ini";
  ReadSettings();
  std::map<std::string, std::vector<std::string>> bySection;
  for (const SettingsKeyName& k : gSettingsKeysRead) bySection[k.section].push_back(k.key);
  // All eleven sections.
  EXPECT_EQ(bySection.size(), 11u);
  for (const auto& [section, keys] : bySection) ExpectSameKeys("ini-" + section, keys, false);
}

TEST_F(UserReference, NamesEveryKeywordOfTheDefinitionFiles) {
  std::vector<std::string> controller, machine, toolTable{kMagazineKeyword}, arbor, colors;
  for (const ControllerKeyword& k : ControllerKeywords()) controller.push_back(k.keyword);
  for (const MachineKeyword& k : MachineKeywords()) machine.push_back(k.keyword);
  for (const char* k : kToolItemKeywords) toolTable.push_back(k);
  for (const char* k : kArborKeywords) {
    toolTable.push_back(k);
    arbor.push_back(k);
  }
  for (const ColorKeyInfo& c : kColorKeys)
    if (c.fileKey) colors.push_back(c.fileKey);
  ExpectSameKeys("ctl", controller, true);
  ExpectSameKeys("mtl", machine, true);
  ExpectSameKeys("ttl", toolTable, true);
  ExpectSameKeys("atl", arbor, true);
  ExpectSameKeys("pal", colors, true);
}

// The page is linked from the help's index, and every link of the two pages
// to a place in the help leads to a file and an anchor that exist.
TEST_F(UserReference, IsLinkedFromTheIndexAndItsLinksLead) {
  const std::string helpDir = VESKAL_FIXTURES_DIR "/../../data/help/";
  const std::string index = ReadWholeFile(helpDir + "index.htm");
  EXPECT_NE(index.find("href=\"reference.htm\""), std::string::npos);
  static const std::regex href(R"re(href="([^"#:]*)(#([^"]*))?")re");
  for (const std::string name : {"index.htm", "reference.htm", "first-job.htm"}) {
    const std::string text = ReadWholeFile(helpDir + name);
    ASSERT_FALSE(text.empty()) << name;
    for (std::sregex_iterator h(text.begin(), text.end(), href), end; h != end; ++h) {
      const std::string file = (*h)[1].str().empty() ? name : (*h)[1].str();
      const std::string target = ReadWholeFile(helpDir + file);
      EXPECT_FALSE(target.empty()) << name << " links to a missing " << file;
      if (!(*h)[3].matched) continue;
      const std::string anchor = "id=\"" + (*h)[3].str() + "\"";
      EXPECT_NE(target.find(anchor), std::string::npos) << name << " links to a missing " << file << "#" << (*h)[3];
    }
  }
}

}  // namespace
