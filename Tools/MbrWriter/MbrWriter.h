// Writing member files: big-endian records, reference lists, embedded member streams, renderer
// chunks with their little-endian headers, the path table and the disc folder they go into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Rw/RwTypes.h"

using MbrData = std::vector<uint8_t>;

// Fields in stored (big-endian) order, the mirror of the engine's big-endian reader.
class MbrBytes {
 public:
  MbrBytes& U8(uint8_t v);
  MbrBytes& S8(int8_t v) { return U8(static_cast<uint8_t>(v)); }
  MbrBytes& U16(uint16_t v);
  MbrBytes& S16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
  MbrBytes& U32(uint32_t v);
  MbrBytes& S32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  MbrBytes& F32(float v);
  MbrBytes& V2d(RwV2d v) { return F32(v.x).F32(v.y); }
  MbrBytes& V3d(RwV3d v) { return F32(v.x).F32(v.y).F32(v.z); }
  MbrBytes& Rgba(RwRGBA c) { return U8(c.red).U8(c.green).U8(c.blue).U8(c.alpha); }
  // A character field of `field` bytes: the text, cut to leave a terminator, then zeros.
  MbrBytes& Text(const char* text, size_t field);
  // Raw bytes: opaque blocks, embedded member streams and renderer chunks (their Bytes()).
  MbrBytes& Append(const void* data, size_t size);
  MbrBytes& Append(const MbrData& data) { return Append(data.data(), data.size()); }

  size_t Size() const { return data_.size(); }
  const MbrData& Data() const { return data_; }
  void PatchU32(size_t at, uint32_t v);

 private:
  MbrData data_;
};

// A member file, or a member stream embedded in a record: a u32 size counting everything (its
// own 5 header bytes included), the main module id, then records, each opened by its module id.
class MbrMember {
 public:
  explicit MbrMember(uint8_t mainModule);
  // Opens a record of `module`; its fields follow through the returned writer.
  MbrBytes& Record(uint8_t module);
  // The reference-list record: the members this one references, 0 for an empty slot. Later
  // records name them by index from 0.
  MbrMember& RefList(const std::vector<uint32_t>& guids);
  // The finished bytes, size field filled in.
  MbrData Bytes() const;

 private:
  MbrBytes bytes_;
};

// The library id stamp of a renderer chunk header (version 0xVJNBB and build number).
uint32_t MbrRwLibraryStamp(uint32_t version, uint32_t build);
constexpr uint32_t kMbrRwVersion = 0x37002;  // 3.7.0.2

// A renderer chunk: a 12-byte header {type, length, library id stamp} and a body, all
// little-endian. The length counts the body, nested chunks with their headers included.
class MbrRwChunk {
 public:
  explicit MbrRwChunk(uint32_t type, uint32_t version = kMbrRwVersion, uint32_t build = 0);
  MbrRwChunk& U8(uint8_t v);
  MbrRwChunk& U16(uint16_t v);
  MbrRwChunk& U32(uint32_t v);
  MbrRwChunk& S32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  MbrRwChunk& F32(float v);
  MbrRwChunk& Append(const void* data, size_t size);
  MbrRwChunk& Child(const MbrRwChunk& child);
  MbrData Bytes() const;

 private:
  uint32_t type_;
  uint32_t stamp_;
  MbrData body_;
};

constexpr uint32_t kMbrPathTableQty = 0x8000;

// "PATH.DAT": one u16 per member identifier; the low 12 bits name the member file's three folder
// levels. Every entry starts as identifier >> 4, what the engine assumes without the file.
class MbrPathTable {
 public:
  MbrPathTable();
  // False (and nothing changes) for an identifier outside the table.
  bool Set(uint32_t guid, uint16_t entry);
  uint16_t Get(uint32_t guid) const;
  MbrData Bytes() const;

 private:
  std::vector<uint16_t> entries_;
};

// The member file's name as the loader makes it, e.g. "gcn/1/2/3/1234.OBJ".
std::string MbrMemberPath(uint32_t guid, uint16_t entry, const char* prefix);

// A disc folder: member files at the loader's paths and, when the disc has one, "PATH.DAT".
class MbrDisc {
 public:
  MbrDisc(std::string dir, bool withPathTable);
  MbrPathTable& PathTable() { return table_; }
  // The path a member file goes to (relative to the folder).
  std::string MemberPath(uint32_t guid) const;
  bool Member(uint32_t guid, const MbrMember& member) const;
  // Any other file, e.g. a movie or a stream; folders are made as needed.
  bool File(const std::string& relativePath, const MbrData& bytes) const;
  // Writes "PATH.DAT" when the disc has a path table; call after the last PathTable().Set.
  bool Finish() const;

 private:
  std::string dir_;
  bool withPathTable_;
  MbrPathTable table_;
};
