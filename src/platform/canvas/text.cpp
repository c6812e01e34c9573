/*
 * Measures and draws text with one-bit glyphs from a single font file. The public calls get a face
 * through FaceFor, which loads the font on first use and keeps one sized face for each height
 * asked for; GlyphFor then renders each character once and keeps its bitmap. Measuring and drawing
 * walk the text with the same decoder and the same advances, so measured widths match what is
 * drawn. All of this lives in one shared FontLibrary without locking, and changing the font
 * discards every face and glyph. Without a usable font, text has no width and draws nothing, but
 * heights are still reported.
 */
#include "platform/canvas/text.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/canvas/drawing.h"

namespace {
// A copy of what FreeType rendered, since the face's glyph slot is reused by the next load. The
// defaults describe a character that takes no room and draws nothing.
struct Glyph {
  int advance = 0;
  int left = 0;  // bearing from the pen position
  int top = 0;   // rows above the baseline
  int width = 0;
  int rows = 0;
  int pitch = 0;
  std::vector<uint8_t> bits;  // one bit per pixel, most significant first
};

// Has no destructor of its own: FontLibrary::Unload releases face, which must happen before the
// library goes.
struct SizedFace {
  FT_Face face = nullptr;
  int ascent = 0;
  int descent = 0;
  int emPixels = 0;
  int averageWidth = 0;
  std::unordered_map<uint32_t, Glyph> glyphs;
};

// The font file, mapped read-only: FreeType reads only the tables and glyphs it
// needs, so a start-up that measures one font size does not read all of a
// 6 MB font.
struct MappedFile {
  const FT_Byte* data = nullptr;
  size_t size = 0;

  bool Map(const std::string& path) {
    Unmap();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    void* mapped = MAP_FAILED;
    // An empty file cannot be mapped, so it counts as a failure.
    if (fstat(fd, &info) == 0 && info.st_size > 0)
      mapped = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid after the descriptor is closed.
    close(fd);
    if (mapped == MAP_FAILED) return false;
    data = static_cast<const FT_Byte*>(mapped);
    size = static_cast<size_t>(info.st_size);
    return true;
  }
  void Unmap() {
    if (data) munmap(const_cast<FT_Byte*>(data), size);
    data = nullptr;
    size = 0;
  }
};

struct FontLibrary {
  bool tried = false;
  FT_Library library = nullptr;
  std::string path;
  MappedFile file;
  std::unordered_map<int, std::unique_ptr<SizedFace>> faces;  // by the height asked for

  ~FontLibrary() { Unload(); }
  // The order matters: faces belong to the library and read from the mapped file, so they go first
  // and the mapping last. Pointers obtained from FaceFor are dead afterwards. tried is left alone.
  void Unload() {
    for (auto& [key, face] : faces)
      if (face->face) FT_Done_Face(face->face);
    faces.clear();
    if (library) FT_Done_FreeType(library);
    library = nullptr;
    file.Unmap();
    path.clear();
  }
};

FontLibrary& Fonts() {
  static FontLibrary fonts;
  return fonts;
}

// A configuration of its own, destroyed after the look-up: fontconfig's global
// one belongs to the whole process (the desktop's toolkit keeps its caches in
// use, and FcFini would then abort the program).
std::string FindJapaneseFontFile() {
  std::string found;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return found;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic:lang=ja"));
  if (pattern) {
    // Both substitutions must precede FcFontMatch, which then returns the closest font installed,
    // not necessarily the one named.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    if (match) {
      FcChar8* file = nullptr;
      // The string belongs to match, so it is copied before the pattern is destroyed.
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        found = reinterpret_cast<const char*>(file);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);  // the file name is all we keep
  return found;
}

bool LoadFontFile(const std::string& path) {
  FontLibrary& fonts = Fonts();
  fonts.Unload();
  // Set before anything can fail, so a missing font is not searched for again at each text call.
  fonts.tried = true;
  if (path.empty()) return false;
  if (!fonts.file.Map(path) || FT_Init_FreeType(&fonts.library) != 0) {
    fonts.file.Unmap();
    return false;
  }
  // Opening a face once shows here, rather than at the first drawing, whether FreeType can read
  // the file.
  FT_Face probe = nullptr;
  if (FT_New_Memory_Face(fonts.library, fonts.file.data, static_cast<FT_Long>(fonts.file.size), 0, &probe) != 0) {
    FT_Done_FreeType(fonts.library);
    fonts.library = nullptr;
    fonts.file.Unmap();
    return false;
  }
  FT_Done_Face(probe);
  fonts.path = path;
  return true;
}

// VESKAL_FONT_FILE names a font file to use instead of fontconfig's choice.
void EnsureFontLoaded() {
  if (Fonts().tried) return;
  const char* named = std::getenv("VESKAL_FONT_FILE");
  // A named file that fails to load falls through to fontconfig's choice.
  if (named && *named && LoadFontFile(named)) return;
  LoadFontFile(FindJapaneseFontFile());
}

// The character cell of a face in font units, as the system measures it for a
// positive font height: the font's Windows ascent and descent (its OS/2 table),
// or without those its ascender and descender. For the IPA fonts the two differ
// by 8 %, and the panel's cells are laid out for the system's measure.
int CellUnits(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks an absent OS/2 table with version 0xFFFF.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
    return os2->usWinAscent + os2->usWinDescent;
  return static_cast<int>(face->ascender - face->descender);
}

// The face for a font height: positive heights are cell heights (ascent + descent),
// negative ones character (em) heights.
SizedFace* FaceFor(int height) {
  EnsureFontLoaded();
  FontLibrary& fonts = Fonts();
  if (!fonts.library) return nullptr;
  // Height 0 selects the same default as a DC without a font.
  if (height == 0) height = 13;
  auto it = fonts.faces.find(height);
  if (it != fonts.faces.end()) return it->second.get();
  auto sized = std::make_unique<SizedFace>();
  if (FT_New_Memory_Face(fonts.library, fonts.file.data, static_cast<FT_Long>(fonts.file.size), 0, &sized->face) !=
      0)
    return nullptr;
  FT_Face face = sized->face;
  int em = std::abs(height);
  const int cell = CellUnits(face);
  // Scales a cell height down to the em size FreeType wants: with 1000 units per em and a cell of
  // 1250 units, height 20 gives em 16.
  if (height > 0 && face->units_per_EM > 0 && cell > 0)
    em = static_cast<int>(std::lround(double(height) * face->units_per_EM / cell));
  if (em < 1) em = 1;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
  sized->emPixels = em;
  // Metrics are in 64ths of a pixel and round up: 705, just over 11 pixels, gives 12. The
  // descender is negative below the baseline, hence the sign change.
  sized->ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  sized->descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
  // Rounding both parts up can overshoot the height asked for, so descent takes up the difference.
  // The sum then equals height unless ascent alone exceeds it.
  if (height > 0 && sized->ascent + sized->descent != height) sized->descent = height - sized->ascent;
  if (sized->descent < 0) sized->descent = 0;
  sized->averageWidth = (em + 1) / 2;
  // Taken before the move empties sized. The face stays at this address while the map grows, until
  // Unload.
  SizedFace* result = sized.get();
  fonts.faces.emplace(height, std::move(sized));
  return result;
}

// Failed loads are cached as well, as empty glyphs, so they are not tried again. The reference
// stays valid when more glyphs are added.
const Glyph& GlyphFor(SizedFace& sized, uint32_t codepoint) {
  auto it = sized.glyphs.find(codepoint);
  if (it != sized.glyphs.end()) return it->second;
  Glyph glyph;
  // One-bit glyphs from FreeType's own hinter: the font's instructions, at the
  // panel's 12 pixels, close the middle of "M" so that it reads as "W".
  constexpr FT_Int32 kLoad = FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
  if (FT_Load_Char(sized.face, codepoint, kLoad) == 0) {
    FT_GlyphSlot slot = sized.face->glyph;
    // Rounds 64ths to the nearest pixel: 416, which is 6.5 pixels, gives 7.
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(slot->bitmap.width);
    glyph.rows = static_cast<int>(slot->bitmap.rows);
    if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO && slot->bitmap.buffer) {
      glyph.pitch = std::abs(slot->bitmap.pitch);
      glyph.bits.assign(slot->bitmap.buffer, slot->bitmap.buffer + static_cast<size_t>(glyph.pitch) * glyph.rows);
    } else {
      // Without one-bit data the glyph draws nothing but keeps its advance.
      glyph.width = glyph.rows = 0;
    }
  }
  return sized.glyphs.emplace(codepoint, std::move(glyph)).first->second;
}

// Decodes one UTF-8 character; invalid bytes come out one by one as U+FFFD.
uint32_t NextCodepoint(std::string_view text, size_t& i) {
  // i moves on by at least one byte per call, so the callers' loops end.
  unsigned char c = static_cast<unsigned char>(text[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + extra > text.size()) return 0xFFFD;
  // The mask keeps the lead byte's payload. For E3 81 82, extra is 2 and the mask 0x0F, so cp goes
  // 0x3, 0xC1, 0x3042.
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    unsigned char d = static_cast<unsigned char>(text[i + k]);
    // i is still just past the lead byte here, so the bytes after it are decoded afresh.
    if ((d & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (d & 0x3F);
  }
  i += extra;
  return cp;
}

int FontHeightOf(HDC dc) { return (dc && dc->font) ? dc->font->fontHeight : 13; }

std::string_view ViewOf(const char* text, int length) {
  if (!text) return {};
  // A negative length means the text ends at its terminating zero.
  return length < 0 ? std::string_view(text) : std::string_view(text, static_cast<size_t>(length));
}

int MeasureWidth(SizedFace* face, std::string_view text) {
  int width = 0;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = NextCodepoint(text, i);
    width += face ? GlyphFor(*face, cp).advance : 0;
  }
  return width;
}

// y is the top of the character cell. Pixels are tested only against clip, which must therefore
// lie within the surface.
void DrawLineOfText(HDC dc, SizedFace* face, int x, int y, std::string_view text, const RECT& clip) {
  if (!face || !dc->surface) return;
  uint32_t pixel = ColorRefToPixel(dc->textColor);
  int penX = x;
  int baseline = y + face->ascent;
  Image& image = *dc->surface;
  for (size_t i = 0; i < text.size();) {
    const Glyph& g = GlyphFor(*face, NextCodepoint(text, i));
    for (int r = 0; r < g.rows; ++r) {
      int py = baseline - g.top + r;
      if (py < clip.top || py >= clip.bottom) continue;
      const uint8_t* bits = g.bits.data() + static_cast<size_t>(r) * g.pitch;
      for (int c = 0; c < g.width; ++c) {
        // The leftmost pixel is the top bit: column 10 is in byte 1 under mask 0x20.
        if (!(bits[c >> 3] & (0x80 >> (c & 7)))) continue;
        int px = penX + g.left + c;
        if (px < clip.left || px >= clip.right) continue;
        image.pixels[static_cast<size_t>(py) * image.width + px] = pixel;
      }
    }
    penX += g.advance;
  }
}
}  // namespace

// An empty path goes back to the fontconfig search. After a failure no font is loaded, and none is
// looked for until this is called again.
int SetCanvasFontFile(const std::string& path) {
  return LoadFontFile(path.empty() ? FindJapaneseFontFile() : path) ? 1 : 0;
}

std::string CanvasFontFile() {
  EnsureFontLoaded();
  return Fonts().path;
}

int TextWidth(HDC dc, std::string_view text) { return MeasureWidth(FaceFor(FontHeightOf(dc)), text); }

BOOL GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE* size) {
  if (!IsDeviceContext(dc) || !size) return 0;
  SizedFace* face = FaceFor(FontHeightOf(dc));
  size->cx = MeasureWidth(face, ViewOf(text, length));
  size->cy = face ? face->ascent + face->descent : std::abs(FontHeightOf(dc));
  return 1;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
  if (!IsDeviceContext(dc) || !metrics) return 0;
  SizedFace* face = FaceFor(FontHeightOf(dc));
  int height = FontHeightOf(dc);
  if (face) {
    metrics->tmAscent = face->ascent;
    metrics->tmDescent = face->descent;
    metrics->tmHeight = face->ascent + face->descent;
    // The part of the cell beyond the em, held at 0 when the cell is the smaller.
    metrics->tmInternalLeading = std::max(0, metrics->tmHeight - face->emPixels);
    metrics->tmAveCharWidth = face->averageWidth;
    metrics->tmMaxCharWidth = face->emPixels;
  } else {
    // Estimates for when no font is loaded: height 20 splits into 16 and 4. Subtracting for the
    // second part keeps the sum exact despite integer division.
    int h = std::abs(height);
    *metrics = TEXTMETRIC{h, h * 4 / 5, h - h * 4 / 5, 0, (h + 1) / 2, h};
  }
  return 1;
}

UINT GetTextCharset(HDC) { return DEFAULT_CHARSET; }

BOOL TextOut(HDC dc, int x, int y, const char* text, int length) {
  if (!IsDeviceContext(dc) || !dc->surface) return 0;
  SizedFace* face = FaceFor(FontHeightOf(dc));
  std::string_view view = ViewOf(text, length);
  RECT clip = EffectiveClip(dc);
  // The background goes down before the glyphs. FillRect applies the DC's clip itself.
  if (dc->bkMode == OPAQUE && face) {
    RECT cell{x, y, x + MeasureWidth(face, view), y + face->ascent + face->descent};
    HBRUSH brush = CreateSolidBrush(dc->bkColor);
    FillRect(dc, &cell, brush);
    DeleteObject(brush);
  }
  DrawLineOfText(dc, face, x, y, view, clip);
  return 1;
}

int DrawText(HDC dc, const char* text, int length, RECT* rect, UINT format) {
  if (!IsDeviceContext(dc) || !rect) return 0;
  SizedFace* face = FaceFor(FontHeightOf(dc));
  int lineHeight = face ? face->ascent + face->descent : std::abs(FontHeightOf(dc));
  std::string_view all = ViewOf(text, length);
  std::vector<std::string_view> lines;
  // Line breaks are not looked for here, so a newline goes to the font like any other character.
  if (format & DT_SINGLELINE) {
    lines.push_back(all);
  } else {
    size_t start = 0;
    for (size_t i = 0; i <= all.size(); ++i) {
      // The end of the text closes a line too, so "a\n" makes two lines, the second empty, and
      // empty text makes one.
      if (i == all.size() || all[i] == '\n') {
        std::string_view line = all.substr(start, i - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = i + 1;
      }
    }
  }
  int total = lineHeight * static_cast<int>(lines.size());
  // Only measures: the rectangle's right and bottom are moved to fit the text and nothing is
  // drawn.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (auto line : lines) widest = std::max(widest, MeasureWidth(face, line));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  int y = rect->top;
  // Vertical alignment applies to one line only; several lines start at the top.
  if (lines.size() == 1) {
    if (format & DT_VCENTER)
      y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = rect->bottom - lineHeight;
  }
  RECT clip = EffectiveClip(dc);
  // DT_NOCLIP lifts the limit of the rectangle, but the DC's own clip still holds.
  if (!(format & DT_NOCLIP)) clip = IntersectRects(clip, *rect);
  for (auto line : lines) {
    int width = MeasureWidth(face, line);
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (rect->right - rect->left - width) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - width;
    if (dc->bkMode == OPAQUE && face) {
      // FillRect knows only the DC's clip, so the cell is cut to the rectangle here.
      RECT cell = IntersectRects(RECT{x, y, x + width, y + lineHeight}, clip);
      HBRUSH brush = CreateSolidBrush(dc->bkColor);
      FillRect(dc, &cell, brush);
      DeleteObject(brush);
    }
    DrawLineOfText(dc, face, x, y, line, clip);
    y += lineHeight;
  }
  return total;
}
