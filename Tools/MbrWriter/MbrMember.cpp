// Member files and embedded member streams: the size header, the main module, records.
#include "Source/Common/VkeTypes.h"
#include "Tools/MbrWriter/MbrWriter.h"

MbrMember::MbrMember(uint8_t mainModule) {
  bytes_.U32(0).U8(mainModule);
}

MbrBytes& MbrMember::Record(uint8_t module) {
  return bytes_.U8(module);
}

MbrMember& MbrMember::RefList(const std::vector<uint32_t>& guids) {
  MbrBytes& r = Record(VKE_MODULE_ID_WORLD).U32(static_cast<uint32_t>(guids.size()));
  for (uint32_t guid : guids) r.U32(guid);
  return *this;
}

MbrData MbrMember::Bytes() const {
  MbrBytes out = bytes_;
  out.PatchU32(0, static_cast<uint32_t>(out.Size()));
  return out.Data();
}
