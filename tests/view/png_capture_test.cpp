#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/canvas/drawing.h"
#include "definitions/settings.h"
#include "run/program_modes.h"
#include "view/png_capture.h"

namespace fs = std::filesystem;

namespace {
fs::path FreshFolder() {
  std::string pattern = (fs::temp_directory_path() / "veskal-png-XXXXXX").string();
  return fs::path(mkdtemp(pattern.data()));
}

// Reads a PNG back as 8-bit RGB; empty when it cannot be read.
std::vector<uint8_t> ReadRgb(const fs::path& file, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}
}  // namespace

TEST(PngCapture, RegionReadsBackPixelForPixel) {
  fs::path folder = FreshFolder();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(8, 8);
  SelectObject(dc, bitmap);
  const COLORREF colours[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                  {RGB(1, 2, 3), RGB(250, 128, 7), RGB(255, 255, 255)}};
  for (int r = 0; r < 2; ++r)
    for (int k = 0; k < 3; ++k) SetPixel(dc, 4 + k, 5 + r, colours[r][k]);
  fs::path file = folder / "view.png";
  ASSERT_EQ(SaveDcRegionAsPng(file.string(), dc, 4, 5, 3, 2), 1);
  int width = 0, height = 0;
  std::vector<uint8_t> rgb = ReadRgb(file, width, height);
  ASSERT_EQ(width, 3);
  ASSERT_EQ(height, 2);
  for (int r = 0; r < 2; ++r)
    for (int k = 0; k < 3; ++k) {
      const uint8_t* p = &rgb[(r * 3 + k) * 3];
      EXPECT_EQ(RGB(p[0], p[1], p[2]), colours[r][k]) << r << "," << k;
    }
  EXPECT_FALSE(fs::exists(folder / "view.png.part"));
  DeleteDC(dc);
  DeleteObject(bitmap);
  fs::remove_all(folder);
}

TEST(PngCapture, FailuresLeaveNoFileAndKeepAnExistingOne) {
  fs::path folder = FreshFolder();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(4, 4);
  SelectObject(dc, bitmap);
  gBatchMode = 1;  // failures are logged, never a box
  gOutputDataSettings.logDir = folder.string();
  // An empty region writes nothing.
  EXPECT_EQ(SaveDcRegionAsPng((folder / "empty.png").string(), dc, 0, 0, 0, 3), 0);
  EXPECT_FALSE(fs::exists(folder / "empty.png"));
  // A folder that does not exist.
  EXPECT_EQ(SaveDcRegionAsPng((folder / "missing" / "x.png").string(), dc, 0, 0, 2, 2), 0);
  // The library refuses a width beyond its limit: the old image stays as it was.
  fs::path kept = folder / "kept.png";
  std::ofstream(kept) << "old";
  std::vector<uint8_t> row(16, 0);
  const uint8_t* rows[1] = {row.data()};
  EXPECT_EQ(WritePngRgb8(kept.string(), rows, 2000000000, 1), 0);
  std::ifstream in(kept);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "old");
  // Each image that could not be written is said as a stock save says it,
  // with its file and why: the system's cause, or the library's own word.
  std::ifstream logFile(folder / "veskal.log");
  const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  const std::string line = "：[Disk Over?] Write Error: ";
  size_t said = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++said;
  EXPECT_EQ(said, 2u) << log;
  EXPECT_NE(log.find(line + (folder / "missing" / "x.png").string() + " (フォルダが存在しません)\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find(line + kept.string() + " (Invalid IHDR data)\n"), std::string::npos) << log;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"kept.png", "veskal.log"}));
  gBatchMode = 0;
  gOutputDataSettings.logDir.clear();
  DeleteDC(dc);
  DeleteObject(bitmap);
  fs::remove_all(folder);
}
