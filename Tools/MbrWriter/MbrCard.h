// Record writers of card members (module 5): the main record (folder, titles, sub-file table,
// icon reference) and the icon record (banner and icon formats, speed and image data).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Tools/MbrWriter/MbrWriter.h"

constexpr size_t kMbrCardNameSize = 32;
constexpr size_t kMbrCardSubFileQty = 8;

// Names and titles are written as given, up to their 32 bytes: a 32-character one has no
// terminator in the file (the loader bounds it).
struct MbrCardMainIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  std::string folderName;
  std::string title1;
  std::string title2;
  std::vector<std::pair<std::string, uint32_t>> subFiles;  // name and maximum size; at most 8
  int32_t iconId = -1;                                     // reference index of the icon member
};

struct MbrCardIconIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  uint16_t bannerFormat = 0;
  uint16_t iconFormat = 0;
  uint16_t iconSpeed = 0;
  std::vector<uint8_t> data;  // at most 65535 bytes
};

// False (nothing written) for more than 8 sub-files or icon data past 65535 bytes.
bool MbrCardMainRecord(MbrMember& m, const MbrCardMainIo& io);
bool MbrCardIconRecord(MbrMember& m, const MbrCardIconIo& io);
