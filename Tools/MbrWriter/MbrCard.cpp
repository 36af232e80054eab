// Card records: a kind byte, then big-endian fields.
#include "Tools/MbrWriter/MbrCard.h"

namespace {

// Writes card records from fixed-width names, zero-filled when short (5 characters get 27 zeros)
// and cut at 32. Both record writers check their limits before opening a record, so a refusal
// leaves the member untouched.
void Field(MbrBytes& b, const std::string& text) {
  size_t n = text.size() < kMbrCardNameSize ? text.size() : kMbrCardNameSize;
  b.Append(text.data(), n);
  for (size_t i = n; i < kMbrCardNameSize; ++i) b.U8(0);
}

}  // namespace

bool MbrCardMainRecord(MbrMember& m, const MbrCardMainIo& io) {
  if (io.subFiles.size() > kMbrCardSubFileQty) return false;
  MbrBytes& b = m.Record(5).U8(0).U32(io.guid).S32(io.rttiId);
  Field(b, io.folderName);
  Field(b, io.title1);
  Field(b, io.title2);
  for (size_t i = 0; i < kMbrCardSubFileQty; ++i) {
    // Unused slots get a blank name and size 0, which keeps iconId at the same offset however many
    // sub-files there are.
    Field(b, i < io.subFiles.size() ? io.subFiles[i].first : std::string());
    b.U32(i < io.subFiles.size() ? io.subFiles[i].second : 0);
  }
  b.S32(io.iconId);
  return true;
}

bool MbrCardIconRecord(MbrMember& m, const MbrCardIconIo& io) {
  // The size is stored in 16 bits, where 65536 would turn into 0.
  if (io.data.size() > 0xFFFF) return false;
  m.Record(5)
      .U8(1)
      .U32(io.guid)
      .S32(io.rttiId)
      .U16(io.bannerFormat)
      .U16(io.iconFormat)
      .U16(io.iconSpeed)
      .U16(static_cast<uint16_t>(io.data.size()))
      .Append(io.data);
  return true;
}
