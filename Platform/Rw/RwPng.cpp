// libpng writer and reader for 8-bit RGBA images.
#include "Platform/Rw/RwPng.h"

#include <png.h>

#include <cstdio>

#include "Platform/Rw/RwMemory.h"

namespace {

// Moves 8-bit RGBA rows to and from PNG files through libpng. The public calls own the file and
// the libpng structs, while WriteRows and ReadRows hold the setjmp point that libpng errors jump
// back to. Cleanup therefore stays in the callers, which run it after success and failure alike.
// Reading converts the file's format first, then fills a buffer that passes to the caller.
constexpr RwUInt32 kPngHint = rwMEMHINTDUR_FUNCTION;
constexpr RwInt32 kMaxSide = 16384;

struct File {
  FILE* f;
  ~File() {
    if (f != nullptr) std::fclose(f);
  }
};

bool WriteRows(png_structp png, png_infop info, const RwUInt8* rgba, RwInt32 w, RwInt32 h, int channels) {
  // A libpng error in the calls below lands here a second time with a nonzero result. The jump
  // skips destructors, so no object that needs one may live in this function.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The source rows keep four bytes per pixel, and libpng drops the fourth as it writes.
  if (channels == 3) png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (RwInt32 y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(rgba + size_t(y) * size_t(w) * 4));
  png_write_end(png, nullptr);
  return true;
}

// Every colour type and depth comes out as 8-bit RGBA.
void Normalise(png_structp png, png_infop info) {
  png_byte type = png_get_color_type(png, info);
  if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (!(type & PNG_COLOR_MASK_ALPHA)) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  // Must follow the transform requests: it makes png_get_rowbytes report the converted row size
  // that ReadRows checks.
  png_read_update_info(png, info);
}

RwUInt8* ReadRows(png_structp png, png_infop info, RwInt32* width, RwInt32* height) {
  // Volatile because it changes after setjmp; otherwise its value would be indeterminate after a
  // jump and the buffer could not be freed reliably.
  RwUInt8* volatile pixels = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    RwFree(pixels);
    return nullptr;
  }
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  // The cap bounds the buffer at 16384 * 16384 * 4 bytes, which is 1 GiB.
  if (w == 0 || h == 0 || w > png_uint_32(kMaxSide) || h > png_uint_32(kMaxSide)) return nullptr;
  Normalise(png, info);
  // Rows are read into slots of w * 4 bytes, so any other row size would overrun or misplace them.
  if (png_get_rowbytes(png, info) != size_t(w) * 4) return nullptr;
  pixels = static_cast<RwUInt8*>(RwMalloc(size_t(w) * h * 4, kPngHint));
  if (pixels == nullptr) return nullptr;
  for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, pixels + size_t(y) * w * 4, nullptr);
  *width = RwInt32(w);
  *height = RwInt32(h);
  return pixels;
}

}  // namespace

bool RwPngWrite(const char* path, const RwUInt8* rgba, RwInt32 width, RwInt32 height, int channels) {
  if (path == nullptr || rgba == nullptr || width <= 0 || height <= 0 || (channels != 3 && channels != 4)) {
    return false;
  }
  File file{std::fopen(path, "wb")};
  if (file.f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = info != nullptr;
  if (ok) {
    png_init_io(png, file.f);
    ok = WriteRows(png, info, rgba, width, height, channels);
  }
  png_destroy_write_struct(&png, &info);
  // A full disc shows only when the buffered bytes go out: a file that did not take them all is
  // a failed write, not a short picture.
  FILE* f = file.f;
  // Cleared so File's destructor does not close the stream again after the explicit fclose below.
  file.f = nullptr;
  bool closed = std::fflush(f) == 0 && !std::ferror(f);
  // fclose stands on the left of && so that it runs even when the flush failed.
  closed = std::fclose(f) == 0 && closed;
  return ok && closed;
}

RwUInt8* RwPngRead(const char* path, RwInt32* width, RwInt32* height) {
  if (path == nullptr || width == nullptr || height == nullptr) return nullptr;
  File file{std::fopen(path, "rb")};
  if (file.f == nullptr) return nullptr;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  RwUInt8* pixels = nullptr;
  if (info != nullptr) {
    png_init_io(png, file.f);
    pixels = ReadRows(png, info, width, height);
  }
  // Runs on every path after the open, including failed creation; libpng accepts null structs
  // here.
  png_destroy_read_struct(&png, &info, nullptr);
  return pixels;
}
