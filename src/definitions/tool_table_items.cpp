/*
 * Turns the text of tool table lines into the records of one pot. ReadToolItems walks a line from
 * keyword to keyword and hands a shared cursor to the reader of each item, which moves it past the
 * values it takes; NextItemPosition then finds the next item. A shape item rewrites the whole
 * ToolRecord, while the length, arbor and limit readers look at its type or diameter, so they see
 * only a shape that was read before them. The arbor list reader also serves the arbor lines that
 * stand outside a pot.
 */
#include "definitions/tool_table_items.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

#include "definitions/line_grammar.h"
#include "definitions/settings.h"
#include "platform/os/file_system.h"
#include "platform/os/text_file.h"

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// Converting a NaN or an out-of-range float to int is undefined, so those are handled first. As a
// float, 2147483647 rounds up to 2147483648, so the comparison catches the first value that does
// not fit.
int TruncToInt(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0f) return INT_MAX;
  if (v <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(v);
}

// Diameter at the tip plane of the cone that touches a ball of radius r at flank angle b.
double TaperBallDiameter(double r, double bDeg) {
  const double b = bDeg * kDegToRad;
  // Equals 2r * (1 / cos b - tan b). For r 5 and b 30 degrees that is 10 * (1.1547 - 0.5774),
  // about 5.7735; at b 0 it is 2r.
  return 2.0 * r * (std::cos(b) + std::sin(b) * std::tan(b) - std::tan(b));
}

bool IsScanStop(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '(' || ch == '\n';
}

// The next letter, "(" or line feed after the cursor; -1 when the line is done.
int NextItemPosition(const char* line, int cursor, int length) {
  for (int p = cursor + 1; p < length; ++p) {
    // A stop on the last character cannot begin an item with values, so it ends the line, as the
    // closing line feed does.
    if (IsScanStop(line[p])) return p >= length - 1 ? -1 : p;
  }
  return -1;
}

// A shape item replaces every shape field; only the defined flag stays.
ToolRecord& FreshShape(int pot) {
  ToolRecord& t = gToolTable.tools[pot];
  t = ToolRecord{};
  t.defined = 1;
  return t;
}

// The order of the tests matters: a ball also meets the bull condition and must be found first.
// With both angles 0 and d 10, r 5 is a ball, r 2 a bull and r 0 a flat tool.
int ClassifyCutter(const ToolRecord& t) {
  const float d = t.diameter, r = t.cornerRadius, e = t.cornerOffset, f = t.cornerHeight;
  const float a = t.bottomAngle, b = t.sideAngle;
  if (d == 2.0f * r && a == 0 && b == 0) return TOOL_BALL;
  if (d > 0 && r == 0 && a == 0 && b == 0) return TOOL_FLAT;
  if (d > 0 && r > 0 && a == 0 && b == 0) return TOOL_BULL;
  // The diameter comes from the file as a rounded decimal, so it is compared with a tolerance. For
  // r 5 and b 30 the exact value is about 5.773503: 5.7735 passes, 5.77 does not.
  if (r > 0 && f == r && e == 0 && a == 0 && b > 0 && std::fabs(d - TaperBallDiameter(r, b)) < 0.00001)
    return TOOL_TAPER_BALL;
  return TOOL_OTHER;
}

void TakeName(int& c, const char* line, std::optional<std::string>& name) {
  std::string text;
  if (ReadQuotedString(c, line, text))
    name = std::move(text);
  else
    name.reset();
}

bool NameBeginsKegaki(const std::optional<std::string>& name) {
  return name && name->size() >= 6 && AsciiCompareNoCase(name->c_str(), "KEGAKI", 6) == 0;
}

// MatchItem takes the first keyword that fits, so a longer keyword must stand before the one it
// begins with: LENGTH2A, then LENGTH2, and LENGTH after them. The keyword table has to keep the
// same order; the assertion below checks only the number of entries.
enum Item {
  ITEM_CUTTER, ITEM_BALL, ITEM_FLAT, ITEM_BULL, ITEM_KEGAKI, ITEM_TAPERBALL, ITEM_VERTICAL, ITEM_OVALR,
  ITEM_OVAL, ITEM_T_THROW, ITEM_RADIUS, ITEM_LENGTH2A, ITEM_LENGTH2, ITEM_LENGTH3A, ITEM_LENGTH3,
  ITEM_LENGTH, ITEM_ARBOR3, ITEM_ARBOR2, ITEM_ARBOR, ITEM_ATL, ITEM_SHIFT, ITEM_PEN, ITEM_LIMITS,
  ITEM_LIMIT, ITEM_OPT_F, ITEM_NAME, ITEM_COUNT
};

static_assert(std::size(kToolItemKeywords) == ITEM_COUNT, "one keyword for each item, in the order of Item");
constexpr const char* const* kItemKeywords = kToolItemKeywords;

int MatchItem(const char* line, int cursor) {
  for (int i = 0; i < ITEM_COUNT; ++i)
    if (MatchKeyword(line + cursor, kItemKeywords[i])) return i;
  return -1;
}

void ReadShapeItem(int item, int pot, int& c, const char* line) {
  // Everything an earlier shape item gave this pot is dropped here, its name included, so the last
  // shape item wins.
  ToolRecord& t = FreshShape(pot);
  c += static_cast<int>(std::strlen(kItemKeywords[item]));
  float d = 0, r = 0, e = 0, f = 0, a = 0, b = 0, L = 0, w = 0, unused = 0;
  switch (item) {
    case ITEM_CUTTER:
      ReadFloat(c, line, d);
      ReadNextFloat(c, line, r);
      ReadNextFloat(c, line, e);
      ReadNextFloat(c, line, f);
      ReadNextFloat(c, line, a);
      // The bottom diameter follows its angle after a semicolon and is looked for only when the
      // angle is positive. The side angle and the taper top diameter work the same way.
      if (a > 0) ReadFloatAfterSemicolon(c, line, t.bottomDiameter);
      ReadNextFloat(c, line, b);
      if (b > 0) ReadFloatAfterSemicolon(c, line, t.taperTopDiameter);
      ReadNextFloat(c, line, L);
      TakeName(c, line, t.name);
      t.diameter = d;
      t.cornerRadius = r;
      t.cornerOffset = e;
      t.cornerHeight = f;
      t.bottomAngle = a;
      t.sideAngle = b;
      t.fluteLength = L;
      // Has to wait until L is read, because the upper limit depends on the flute length.
      if (t.taperTopDiameter > 0) ClampTaperTopDiameter(d, r, a, b, L, t.taperTopDiameter);
      t.type = ClassifyCutter(t);
      break;
    case ITEM_BALL:
      ReadFloat(c, line, d);
      ReadNextFloat(c, line, L);
      TakeName(c, line, t.name);
      t.diameter = d;
      t.cornerRadius = t.cornerHeight = d / 2;
      t.fluteLength = L;
      t.type = TOOL_BALL;
      break;
    case ITEM_FLAT:
    case ITEM_KEGAKI:
      ReadFloat(c, line, d);
      ReadNextFloat(c, line, L);
      TakeName(c, line, t.name);
      t.diameter = d;
      t.fluteLength = L;
      // A flat tool whose name begins with KEGAKI is treated as a kegaki tool, so it gets no
      // length kind and no arbor.
      t.type = (item == ITEM_KEGAKI || NameBeginsKegaki(t.name)) ? TOOL_KEGAKI : TOOL_FLAT;
      break;
    case ITEM_BULL:
      ReadFloat(c, line, d);
      ReadNextFloat(c, line, r);
      ReadNextFloat(c, line, L);
      TakeName(c, line, t.name);
      t.diameter = d;
      t.cornerRadius = r;
      t.fluteLength = L;
      // For d 20 and r 3 the arc centre lies 7 from the axis at height 3. With r 0 the offset and
      // height keep their 0.
      if (r > 0) {
        t.cornerOffset = d / 2 - r;
        t.cornerHeight = r;
        t.type = TOOL_BULL;
      } else if (r == 0) {
        t.type = TOOL_FLAT;
      } else {
        t.cornerHeight = -r;  // a hollow corner
        t.type = TOOL_OTHER;
      }
      break;
    case ITEM_TAPERBALL:
      ReadFloat(c, line, r);
      ReadNextFloat(c, line, b);
      ReadFloatAfterSemicolon(c, line, t.taperTopDiameter);
      ReadNextFloat(c, line, L);
      TakeName(c, line, t.name);
      t.cornerRadius = r;
      t.sideAngle = b;
      t.fluteLength = L;
      // This item gives the ball radius and the flank angle, so the tip diameter is derived from
      // them. The clamp below needs it.
      t.diameter = static_cast<float>(TaperBallDiameter(r, b));
      if (t.taperTopDiameter > 0) ClampTaperTopDiameter(t.diameter, r, 0, b, L, t.taperTopDiameter);
      t.type = TOOL_TAPER_BALL;
      break;
    case ITEM_VERTICAL:
      ReadFloat(c, line, d);
      ReadNextFloat(c, line, w);
      ReadNextFloat(c, line, L);
      TakeName(c, line, t.name);
      t.diameter = d;
      t.edgeWidth = w;
      t.fluteLength = L;
      t.type = TOOL_VERTICAL;
      break;
    case ITEM_OVALR:
    case ITEM_OVAL:
      ReadFloat(c, line, d);
      ReadNextFloat(c, line, f);
      ReadNextFloat(c, line, e);
      // Only OVALR carries a corner radius; for OVAL r keeps its 0.
      if (item == ITEM_OVALR) ReadNextFloat(c, line, r);
      ReadNextFloat(c, line, L);
      TakeName(c, line, t.name);
      t.diameter = d;
      t.cornerHeight = f;
      t.cornerOffset = e;
      t.cornerRadius = r;
      t.fluteLength = L;
      t.type = TOOL_OVAL;
      break;
    case ITEM_T_THROW:
      ReadFloat(c, line, d);
      ReadNextFloat(c, line, L);
      ReadNextFloat(c, line, r);
      // Two values are read and dropped only to bring the cursor to the name.
      ReadNextFloat(c, line, unused);
      ReadNextFloat(c, line, unused);
      TakeName(c, line, t.name);
      t.diameter = d;
      // The flute must at least cover the corner, so a shorter L is raised to r.
      t.fluteLength = L < r ? r : L;
      t.cornerRadius = r;
      t.cornerOffset = d / 2 - r;
      t.cornerHeight = r;
      t.type = r == 0 ? TOOL_FLAT : (d == 2 * r ? TOOL_BALL : TOOL_BULL);
      break;
    case ITEM_RADIUS:
      ReadFloat(c, line, d);
      ReadNextFloat(c, line, r);
      ReadNextFloat(c, line, f);
      TakeName(c, line, t.name);
      t.diameter = d;
      t.cornerRadius = r;
      t.cornerHeight = f;
      t.cornerOffset = static_cast<float>(ComputeRadiusMillOffset(d, r, f));
      // The item has no flute length of its own; the corner radius takes its place.
      t.fluteLength = r;
      t.type = TOOL_RADIUS;
      break;
    default:
      break;
  }
}

// Stores the values in the order projection, neck, taper, shank, with the two angles between taper
// and shank for the LENGTH3 forms. Plain LENGTH has the projection alone.
void ReadLengthItem(int item, int pot, int& c, const char* line) {
  ToolLengthRecord& l = gToolTable.lengths[pot];
  const int type = gToolTable.tools[pot].type;
  // For these tool types the A forms are stored as the kind without the A.
  const bool plainKind = type == 5 || type == 7 || type == 8 || type == 9;
  c += static_cast<int>(std::strlen(kItemKeywords[item]));
  int kind = LENGTH_KIND_LENGTH;
  ReadFloat(c, line, l.projectionLength);
  if (item != ITEM_LENGTH) {
    ReadNextFloat(c, line, l.neckLength);
    ReadNextFloat(c, line, l.taperLength);
    if (item == ITEM_LENGTH3A || item == ITEM_LENGTH3) {
      ReadNextFloat(c, line, l.angleA);
      ReadNextFloat(c, line, l.angleB);
    }
    ReadNextFloat(c, line, l.shankDiameter);
  }
  switch (item) {
    case ITEM_LENGTH2A: kind = plainKind ? LENGTH_KIND_LENGTH2 : LENGTH_KIND_LENGTH2A; break;
    case ITEM_LENGTH2: kind = LENGTH_KIND_LENGTH2; break;
    case ITEM_LENGTH3A: kind = plainKind ? LENGTH_KIND_LENGTH3 : LENGTH_KIND_LENGTH3A; break;
    case ITEM_LENGTH3: kind = LENGTH_KIND_LENGTH3; break;
    default: break;
  }
  // A kegaki tool has its values read, which moves the cursor past them, but its kind is left
  // alone so that the length does not take effect.
  if (type != TOOL_KEGAKI) l.kind = kind;
}

void ReadLimitItem(bool limits, int pot, int& c, const char* line) {
  ToolLimitRecord& rec = gToolTable.limits[pot];
  // Percentages refer to this diameter, so the shape must be read before the limit; with a
  // diameter of 0 they become 0.
  const float d = gToolTable.tools[pot].diameter;
  c += limits ? 6 : 5;
  // A P directly after the keyword selects the _P kinds and takes one more character to skip.
  const bool perPower = line[c] == 'P';
  rec.kind = limits ? (perPower ? LIMIT_KIND_LIMITS_P : LIMIT_KIND_LIMITS)
                    : (perPower ? LIMIT_KIND_LIMIT_P : LIMIT_KIND_LIMIT);
  c += perPower ? 2 : 1;
  // The line may end right after the keyword; the cursor must not pass the terminator.
  if (c > static_cast<int>(std::strlen(line))) c = static_cast<int>(std::strlen(line));
  float v = 0;
  ReadFloat(c, line, v);
  // No comma in the rest of the line means one value for all four entries. With d 10, a value of
  // 50% stores about 39.27 four times.
  if (!std::strchr(line + c, ',')) {
    if (std::strchr(line + c, '%')) PercentOfToolArea(v, d);
    for (float& x : rec.values) x = v;
    return;
  }
  rec.values[0] = v;
  if (HasPercentBeforeComma(line + c)) PercentOfToolArea(rec.values[0], d);
  for (int i = 1; i < 4; ++i) {
    ReadNextFloat(c, line, rec.values[i]);
    // Each value has its own percent sign: for 10%,20,30%,40 only the first and third are
    // converted. No comma needs to follow the last value, so there any percent sign in the rest of
    // the line counts.
    const bool percent = i < 3 ? HasPercentBeforeComma(line + c) : std::strchr(line + c, '%') != nullptr;
    if (percent) PercentOfToolArea(rec.values[i], d);
  }
}

void ReadOptFeedItem(int pot, int& c, const char* line) {
  OptFeedTable& o = gToolTable.optFeeds[pot];
  const int length = static_cast<int>(std::strlen(line));
  const char letter = c + 6 < length ? static_cast<char>(std::toupper(static_cast<unsigned char>(line[c + 6]))) : 0;
  // The letter D, U or V in either case picks its block. Any other character, or the end of the
  // line, means the A block.
  const int block = letter == 'D' ? OPT_F_D : letter == 'U' ? OPT_F_U : letter == 'V' ? OPT_F_V : OPT_F_A;
  c += 6;
  if (c > length) c = length;
  o.present[block] = 1;
  ReadFloat(c, line, o.values[block][0]);
  int pairs = 0;
  // After the starting feed come pairs of amount and feed; a zero in either ends the list.
  // 100,1,80,2,60 gives values 100, 80, 60, amounts 1, 2 and a pairCount of 2, so values holds one
  // entry more than amounts.
  while (pairs < kOptFeedMaxPairs) {
    float amount = 0, feed = 0;
    ReadNextFloat(c, line, amount);
    if (amount == 0) break;
    o.amounts[block][pairs] = amount;
    ReadNextFloat(c, line, feed);
    if (feed == 0) break;
    o.values[block][pairs + 1] = feed;
    ++pairs;
  }
  o.pairCount[block] = pairs;
}

}  // namespace

FileStream OpenDefinitionFile(const std::string& path) {
  // A folder opens for reading on Linux but holds no lines: it is no file.
  if (path.empty() || IsDirectory(path)) return FileStream();
  // The exact name has priority; only if it cannot be opened is a name in other letter case looked
  // for. The returned stream is empty on failure, so callers must test it.
  FileStream file = OpenFileStream(path, "r");
  std::string found;
  if (!file && !path.empty() && FindFileCaseInsensitive(path, found)) file = OpenFileStream(found, "r");
  return file;
}

void ReadArborList(int kind, int& c, const char* line, ArborRecord& a) {
  // Left at 0 on return: the caller decides whether the arbor counts, which lets ReadToolItems
  // parse a kegaki tool's list without enabling it.
  a.defined = 0;
  a.kind = kind;
  a.stepCount = 0;
  std::memset(a.diameters, 0, sizeof a.diameters);
  std::memset(a.heights, 0, sizeof a.heights);
  std::memset(a.divisions, 0, sizeof a.divisions);
  if (kind == ARBOR_KIND_ARBOR) {
    float d = 0;
    ReadFloat(c, line, d);
    // Pairs of diameter and height up to a zero diameter: 50,30,60,40,0 gives two steps with
    // diameters 50, 60 and heights 30, 40.
    while (d != 0) {
      a.diameters[a.stepCount] = d;
      ReadNextFloat(c, line, a.heights[a.stepCount]);
      // Leaves before another diameter is read, so the index stays within kArborMaxSteps.
      if (++a.stepCount == kArborMaxSteps) break;
      ReadNextFloat(c, line, d);
    }
  } else if (kind == ARBOR_KIND_ARBOR2) {
    // A zero inside the list does not end it; a pair of zeros does.
    ReadFloat(c, line, a.diameters[0]);
    ReadNextFloat(c, line, a.heights[0]);
    a.stepCount = 1;
    while (a.stepCount < kArborMaxSteps) {
      float& d = a.diameters[a.stepCount];
      ReadNextFloat(c, line, d);
      // A zero height followed by a zero diameter ends the list, and the step with that height is
      // taken back. In 50,30,0,0,0 the pair 0,0 is first stored as step 2; the next zero ends the
      // list with stepCount 1.
      if (d == 0 && a.heights[a.stepCount - 1] == 0) {
        --a.stepCount;
        break;
      }
      ReadNextFloat(c, line, a.heights[a.stepCount]);
      ++a.stepCount;
    }
  } else {
    ReadFloat(c, line, a.diameters[0]);
    // Each turn takes height, divisions and end diameter, and the end of one step is the start of
    // the next. 50,30,4,60,20,2,80 gives diameters 50, 60, 80, heights 30, 20 and divisions 4, 2.
    // Writing diameters[i + 1] needs room for one entry more than kArborMaxSteps.
    for (int i = 0; i < kArborMaxSteps; ++i) {
      float h = 0, n = 0, d = 0;
      ReadNextFloat(c, line, h);
      ReadNextFloat(c, line, n);
      ReadNextFloat(c, line, d);
      // A zero height alone is still a step, a sudden change of diameter; only with a zero
      // diameter does it end the list.
      if (h == 0 && d == 0) break;
      a.heights[i] = h;
      a.divisions[i] = TruncToInt(n);
      a.diameters[i + 1] = d;
      a.stepCount = i + 1;
    }
  }
}

// The name runs to the end of the line and may contain blanks; only trailing ones are cut. A name
// of kPathMax characters or more comes back empty.
std::string TakeArborFileName(int c, const char* line) {
  SkipSeparators(c, line);
  const char* begin = line + c;
  const char* end = std::strchr(begin, '\n');
  if (!end) end = begin + std::strlen(begin);
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
  if (end - begin >= kPathMax) return std::string();
  return std::string(begin, end);
}

bool ReadArborLine(const char* line, ArborRecord& arbor) {
  static_assert(ARBOR_KIND_ARBOR3 == 2 && ARBOR_KIND_ARBOR2 == 1 && ARBOR_KIND_ARBOR == 0,
                "kArborKeywords lists the kinds from the highest down");
  for (int i = 0; i < static_cast<int>(std::size(kArborKeywords)); ++i) {
    if (!MatchKeyword(line, kArborKeywords[i])) continue;
    int c = CursorAfterKeyword(line, kArborKeywords[i]);
    // Keyword 0 belongs to kind 2 and keyword 2 to kind 0, hence the subtraction. When no keyword
    // fits, arbor is left untouched.
    ReadArborList(ARBOR_KIND_ARBOR3 - i, c, line, arbor);
    arbor.defined = 1;
    return true;
  }
  return false;
}

bool ReadDefaultArborLine(const char* line) {
  ArborRecord& arbor = gToolTable.defaultArbor;
  if (MatchKeyword(line, kToolItemKeywords[ITEM_ATL])) {
    std::string name = TakeArborFileName(3, line);
    ReadArborFile(name, arbor);
    // The line counts as used whatever ReadArborFile found, so the caller does not parse it again.
    return true;
  }
  return ReadArborLine(line, arbor);
}

void ReadToolItems(int pot, const char* line, int start) {
  const int length = static_cast<int>(std::strlen(line));
  int c = start;
  if (c >= length) return;
  // Passes the blanks and the equals sign between the pot number and the first item.
  SkipBlanksAndEquals(c, line);
  ToolTable& t = gToolTable;
  while (c < length) {
    const int item = MatchItem(line, c);
    switch (item) {
      case ITEM_CUTTER: case ITEM_BALL: case ITEM_FLAT: case ITEM_BULL: case ITEM_KEGAKI:
      case ITEM_TAPERBALL: case ITEM_VERTICAL: case ITEM_OVALR: case ITEM_OVAL: case ITEM_T_THROW:
      case ITEM_RADIUS:
        ReadShapeItem(item, pot, c, line);
        break;
      case ITEM_LENGTH2A: case ITEM_LENGTH2: case ITEM_LENGTH3A: case ITEM_LENGTH3: case ITEM_LENGTH:
        ReadLengthItem(item, pot, c, line);
        break;
      case ITEM_ARBOR3: case ITEM_ARBOR2: case ITEM_ARBOR: {
        // The extra 1 skips the separator after the keyword. A line that ends there would put the
        // cursor past the terminator, so it is pulled back.
        c += static_cast<int>(std::strlen(kItemKeywords[item])) + 1;
        if (c > length) c = length;
        const int kind = item == ITEM_ARBOR3 ? ARBOR_KIND_ARBOR3
                         : item == ITEM_ARBOR2 ? ARBOR_KIND_ARBOR2 : ARBOR_KIND_ARBOR;
        ReadArborList(kind, c, line, t.arbors[pot]);
        if (t.tools[pot].type != TOOL_KEGAKI) t.arbors[pot].defined = 1;
        break;
      }
      case ITEM_ATL: {
        std::string name = TakeArborFileName(c + 3, line);
        ReadArborFile(name, t.arbors[pot]);
        // The file name took the rest of the line, so no item can follow it.
        return;
      }
      case ITEM_SHIFT:
        c += 6;
        if (c > length) c = length;
        ReadFloat(c, line, t.shifts[pot]);
        break;
      case ITEM_PEN: {
        c += 4;
        if (c > length) c = length;
        float v = 0;
        ReadFloat(c, line, v);
        const int pen = TruncToInt(v);
        // Pens are kept within 0 to 7: 12 becomes 7, -3 becomes 0 and 2.9 has already been cut to
        // 2.
        t.pens[pot] = pen < 1 ? 0 : pen > 7 ? 7 : pen;
        break;
      }
      case ITEM_LIMITS:
      case ITEM_LIMIT:
        ReadLimitItem(item == ITEM_LIMITS, pot, c, line);
        break;
      case ITEM_OPT_F:
        ReadOptFeedItem(pot, c, line);
        break;
      case ITEM_NAME:
        // The text after this keyword is free, and scanning it could find keywords by chance, so
        // the rest of the line is left.
        return;
      default:
        ++c;
        break;
    }
    c = NextItemPosition(line, c, length);
    if (c < 0) return;
  }
}
