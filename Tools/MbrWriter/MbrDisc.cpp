// The path table, member file names, and writing a disc folder.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Base/BeReader.h"
#include "Tools/MbrWriter/MbrWriter.h"

// A disc folder is written member by member, each file's place following from its identifier and a
// 16-bit path entry whose low three hex digits name three nested folders. With a path table the
// entries come from the table, which is itself saved at the end; without one they are computed
// from the identifier. An entry has to be set before its member is written, since the path is
// worked out at that moment.
MbrPathTable::MbrPathTable() : entries_(kMbrPathTableQty) {
  // Identifier 0x1234 starts with entry 0x123, the same folders a disc without a table uses.
  for (uint32_t i = 0; i < kMbrPathTableQty; ++i) entries_[i] = static_cast<uint16_t>(i >> 4);
}

bool MbrPathTable::Set(uint32_t guid, uint16_t entry) {
  if (guid >= kMbrPathTableQty) return false;
  entries_[guid] = entry;
  return true;
}

uint16_t MbrPathTable::Get(uint32_t guid) const {
  // An identifier past the table reads as entry 0, which is also a valid entry, so the result does
  // not tell the two apart.
  return guid < kMbrPathTableQty ? entries_[guid] : 0;
}

MbrData MbrPathTable::Bytes() const {
  MbrData out(kMbrPathTableQty * 2);
  for (uint32_t i = 0; i < kMbrPathTableQty; ++i) BeStoreU16(&out[i * 2], entries_[i]);
  return out;
}

std::string MbrMemberPath(uint32_t guid, uint16_t entry, const char* prefix) {
  char name[32];
  // Entry 0x123 and identifier 0x1234 under "obj" give obj/1/2/3/1234.OBJ; the identifier's upper
  // 16 bits do not appear in the name.
  std::snprintf(name, sizeof name, "%.3s/%x/%x/%x/%04x.OBJ", prefix, (entry >> 8) & 0xFu, (entry >> 4) & 0xFu,
                entry & 0xFu, guid & 0xFFFFu);
  return name;
}

MbrDisc::MbrDisc(std::string dir, bool withPathTable) : dir_(std::move(dir)), withPathTable_(withPathTable) {}

std::string MbrDisc::MemberPath(uint32_t guid) const {
  return withPathTable_ ? MbrMemberPath(guid, table_.Get(guid), "obj")
                        : MbrMemberPath(guid, guid >> 4, "gcn");
}

bool MbrDisc::Member(uint32_t guid, const MbrMember& member) const {
  return File(MemberPath(guid), member.Bytes());
}

bool MbrDisc::File(const std::string& relativePath, const MbrData& bytes) const {
  std::filesystem::path path = std::filesystem::path(dir_) / relativePath;
  std::error_code ec;
  // The error is not looked at here: if the folder is missing, the stream fails to open and the
  // final flush test returns false.
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

bool MbrDisc::Finish() const {
  // Without a table there is nothing left to write, and that counts as success.
  return !withPathTable_ || File("PATH.DAT", table_.Bytes());
}
