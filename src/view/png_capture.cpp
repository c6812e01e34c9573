/*
 * Copies a rectangle of a device context into packed RGB rows and encodes them with libpng into a
 * replacement file. SaveDcRegionAsPng brings the picture up to date, converts the pixels and
 * passes the row pointers to WritePngRgb8, which also takes rows from other callers. The target is
 * committed only after the whole image was encoded. An error inside libpng jumps back into
 * WriteRows, and its text travels in the PngFailure owned by WritePngRgb8.
 */
#include "view/png_capture.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "definitions/file_helpers.h"
#include "kernel/program_flags.h"
#include "nc/run_logs.h"
#include "platform/os/replacement_file.h"
#include "platform/canvas/drawing.h"
#include "view/redraw.h"

namespace {
struct PngFailure {
  std::jmp_buf jump;
  char message[128];
};

// libpng requires that an error handler does not return, so the text is copied into the caller's
// buffer, cut to fit, before the jump.
void OnPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message ? message : "");
  std::longjmp(failure->jump, 1);
}

// Warnings are dropped and the encoding goes on.
void OnPngWarning(png_structp, png_const_charp) {}

// Outside batch mode this is silent, and the caller's result 0 is the only sign.
void ReportFailure(const std::string& path, const char* why) {
  if (!gBatchMode) return;
  NoteUnattendedFailure();
  std::fprintf(stderr, "veskal: the image %s was not written: %s\n", path.c_str(), why);
}

// Kept free of objects with destructors, as libpng leaves it by longjmp.
bool WriteRows(std::FILE* file, const uint8_t* const* rows, int width, int height, PngFailure& failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
  if (!png) {
    std::snprintf(failure.message, sizeof failure.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(failure.message, sizeof failure.message, "out of memory");
    return false;
  }
  // Armed before the first writing call. Both pointers are set by now and not changed until the
  // jump, so they still hold their values when it lands here.
  if (setjmp(failure.jump)) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(reinterpret_cast<const png_byte* const*>(rows)));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}
}  // namespace

int WritePngRgb8(const std::string& path, const uint8_t* const* rows, int width, int height) {
  if (width <= 0 || height <= 0 || !rows || path.empty()) {
    ReportFailure(path, "the region is empty");
    return 0;
  }
  ReplacementFile file;
  PngFailure failure{};
  // The image the user asked for is not there: said as a stock save says it,
  // with the library's own word when it refused the image itself.
  if (!file.Open(path)) {
    ReportWriteError(nullptr, path, errno);
    return 0;
  }
  const bool drawn = WriteRows(file.Stream(), rows, width, height, failure);
  // Read before choosing the message: a stream error explains more than libpng's own text, which
  // is used only when the stream reports none.
  const int ioError = file.WriteError();
  if (!drawn && ioError == 0) {
    ReportWriteFailure(nullptr, path, failure.message);
    return 0;
  }
  if (!drawn || !file.Commit()) {
    ReportWriteError(nullptr, path, ioError != 0 ? ioError : errno);
    return 0;
  }
  return 1;
}

int SaveDcRegionAsPng(const std::string& path, HDC dc, int x, int y, int width, int height) {
  // Cutting steps may still be waiting for the next frame; without this the image would show an
  // older picture.
  FlushDeferredRedraw();
  if (width <= 0 || height <= 0 || !IsDeviceContext(dc)) {
    ReportFailure(path, "the region is empty");
    return 0;
  }
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP section = CreateCompatibleBitmap(dc, width, height);
  SelectObject(memory, section);
  BitBlt(memory, 0, 0, width, height, dc, x, y, SRCCOPY);
  const Image& image = *BitmapImage(section);
  // Each 32-bit pixel holds B, G, R, X in its bytes 0..3: red is byte 2.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * 3 * height);
  std::vector<const uint8_t*> rows(height);
  for (int r = 0; r < height; ++r) {
    // Widened before multiplying, so a large image cannot overflow int. With width 4, row 2 starts
    // at byte 24.
    uint8_t* out = pixels.data() + static_cast<size_t>(r) * width * 3;
    rows[r] = out;
    for (int k = 0; k < width; ++k) {
      uint32_t p = image.pixels[static_cast<size_t>(r) * width + k];
      // For example, p = 0x00112233 gives the bytes 0x11, 0x22, 0x33.
      out[3 * k] = static_cast<uint8_t>(p >> 16);
      out[3 * k + 1] = static_cast<uint8_t>(p >> 8);
      out[3 * k + 2] = static_cast<uint8_t>(p);
    }
  }
  // Released only after the loop, as image refers to the bitmap's own pixels.
  DeleteDC(memory);
  DeleteObject(section);
  return WritePngRgb8(path, rows.data(), width, height);
}
