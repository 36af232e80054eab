// Exact comparison of a picture with a golden PNG; VK_GOLDEN_UPDATE=1 writes the golden instead.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwPng.h"
#include "Platform/Rw/RwRaster.h"

// A raster's pixels as RGBA bytes, alpha forced to 255 (goldens keep colour only).
inline std::vector<RwUInt8> GoldenRasterRgba(const RwRaster* raster) {
  RwInt32 w = RwRasterGetWidth(raster), h = RwRasterGetHeight(raster);
  std::vector<RwUInt8> rgba;
  rgba.reserve(size_t(w) * size_t(h) * 4);
  for (RwInt32 y = 0; y < h; ++y) {
    for (RwInt32 x = 0; x < w; ++x) {
      RwRGBA c = RwRasterPixelGet(raster, x, y);
      rgba.insert(rgba.end(), {c.red, c.green, c.blue, 255});
    }
  }
  return rgba;
}

// `rgba` is w x h pixels of 4 bytes whose alpha is ignored; the golden is read back as RGBA.
inline ::testing::AssertionResult GoldenPngMatch(const std::string& path, std::vector<RwUInt8> rgba,
                                                 RwInt32 w, RwInt32 h) {
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  if (const char* update = std::getenv("VK_GOLDEN_UPDATE"); update != nullptr && std::string(update) == "1") {
    return RwPngWrite(path.c_str(), rgba.data(), w, h, 3)
               ? ::testing::AssertionSuccess()
               : ::testing::AssertionFailure() << "cannot write " << path;
  }
  RwInt32 gw = 0, gh = 0;
  RwUInt8* golden = RwPngRead(path.c_str(), &gw, &gh);
  if (golden == nullptr) return ::testing::AssertionFailure() << "no golden image " << path;
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  if (gw != w || gh != h) result = ::testing::AssertionFailure() << path << ": size " << gw << "x" << gh;
  for (size_t i = 0; result && i < rgba.size(); ++i) {
    if (golden[i] != rgba[i]) {
      result = ::testing::AssertionFailure()
               << path << ": first difference at pixel " << (i / 4) % size_t(w) << "," << (i / 4) / size_t(w);
    }
  }
  RwFree(golden);
  return result;
}
