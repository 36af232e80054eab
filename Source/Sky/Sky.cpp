// Sky members (module 37): loading the record, its keys and its clump, and unloading.
#include "Source/Sky/Sky.h"

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/Shell/ShellMem.h"
#include "Source/Sky/SkyLocal.h"
#include "Source/World/World.h"

namespace {

// The file's record after decoding: 19 fields of 4 bytes, 76 in all. It is filled field by field,
// so its layout in memory need not match the file's.
struct SkyIoRec_ {
  uint32_t guidObj;
  int32_t guidRttiId;
  int32_t time;
  int32_t guidLightAmbId, guidLightDirId;
  int32_t guidMapSunId, guidMapCloudId, guidMapStarId;
  int32_t skyGuidStateId, sunGuidStateId, cloudGuidStateId, starGuidStateId;
  int32_t fogEnabled;  // not read past here, nor the next three
  RwRGBA fogColor;
  int32_t weatherMapId;
  // Unlike the weather fields on either side, these two are copied into the sky by SkyFromIo.
  float windDir, windSpeed;
  int32_t weatherEffectGuidId;
  int32_t timeDefCnt;
};

// The order of the reads is the file format, so even unused fields must be read to keep later ones
// in place. Success is asked once, at the end.
bool SkyIoRead(BeStreamReader& r, SkyIoRec_* io) {
  io->guidObj = r.U32();
  io->guidRttiId = r.S32();
  io->time = r.S32();
  io->guidLightAmbId = r.S32();
  io->guidLightDirId = r.S32();
  io->guidMapSunId = r.S32();
  io->guidMapCloudId = r.S32();
  io->guidMapStarId = r.S32();
  io->skyGuidStateId = r.S32();
  io->sunGuidStateId = r.S32();
  io->cloudGuidStateId = r.S32();
  io->starGuidStateId = r.S32();
  io->fogEnabled = r.S32();
  io->fogColor = r.Rgba();
  io->weatherMapId = r.S32();
  io->windDir = r.F32();
  io->windSpeed = r.F32();
  io->weatherEffectGuidId = r.S32();
  io->timeDefCnt = r.S32();
  return r.Ok();
}

// The record, its keys, the chunk header and `length` more bytes must all be in the member's
// file; 64-bit sums, so no count can wrap them.
bool SkyFits(int32_t keys, uint64_t length) {
  // With 5 keys and no clump length yet, this is 76 + 120 + 12 = 208. The count must already be
  // known to be positive, since a negative one would convert to a huge value.
  uint64_t need =
      uint64_t{SKY_IO_SIZE} + uint64_t{SKY_KEY_SIZE} * uint64_t(keys) + SKY_CHUNK_HEADER_SIZE + length;
  return need <= VkiWorldMbrIoCbBytesLeftGet();
}

// The record goes last because it holds the pointers the first two calls need. Half-built skies
// come here too, with unset fields still zero from the calloc.
void SkyFree(SkyRec_* sky) {
  SkySysFree(sky);
  VkiShellMemFree(sky->timeDefArr);
  VkiShellMemFree(sky);
}

// Returns 0 so that SkyCreate can log, free and fail in one statement. The guid is passed
// separately because sky is null until it is allocated.
uint32_t SkyFail(SkyRec_* sky, const char* what, uint32_t guidObj) {
  VkLog(VK_LOG_ERROR, "sky %04x in member %04x: %s\n", guidObj, VkiWorldMbrCurGuidGet(), what);
  if (sky != nullptr) SkyFree(sky);
  return 0;
}

// The type and render state indices become guids now, while light and map indices are kept and
// resolved at use, so a slot's member can change later.
void SkyFromIo(SkyRec_* sky, const SkyIoRec_& io) {
  sky->objHdrRec.module = VKE_MODULE_ID_SKY;
  sky->objHdrRec.guidObj = io.guidObj;
  sky->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(io.guidRttiId);
  sky->time = io.time;
  sky->guidLightAmbId = io.guidLightAmbId;
  sky->guidLightDirId = io.guidLightDirId;
  sky->guidMapSunId = io.guidMapSunId;
  sky->guidMapCloudId = io.guidMapCloudId;
  sky->guidMapStarId = io.guidMapStarId;
  sky->windDir = io.windDir;
  sky->windSpeed = io.windSpeed;
  sky->timeDefCnt = io.timeDefCnt;
  sky->skyGuidState = VkiWorldMbrIoCbGuidGet(io.skyGuidStateId);
  sky->sunGuidState = VkiWorldMbrIoCbGuidGet(io.sunGuidStateId);
  sky->cloudGuidState = VkiWorldMbrIoCbGuidGet(io.cloudGuidStateId);
  sky->starGuidState = VkiWorldMbrIoCbGuidGet(io.starGuidStateId);
}

// Keys stay in file order, which SkyKeyPairGet relies on being ascending. On failure the array
// remains on the sky for SkyFail to free.
bool SkyKeysRead(BeStreamReader& r, SkyRec_* sky) {
  sky->timeDefArr =
      static_cast<SkyTimeDefRec_*>(VkiShellMemCalloc(uint32_t(sky->timeDefCnt), sizeof(SkyTimeDefRec_)));
  if (sky->timeDefArr == nullptr) return false;
  for (int32_t i = 0; i < sky->timeDefCnt; ++i) {
    SkyTimeDefRec_& k = sky->timeDefArr[i];
    k.time = r.F32();
    k.ambColor = r.Rgba();
    k.dirColor = r.Rgba();
    k.sunColor = r.Rgba();
    k.skyColor = r.Rgba();
    k.cloudColor = r.Rgba();
  }
  return r.Ok();
}

// Returns the bytes the sky takes up in the file, or 0 on failure.
uint32_t SkyCreate(RwStream* stream) {
  BeStreamReader r(stream);
  SkyIoRec_ io{};
  if (!SkyIoRead(r, &io)) return SkyFail(nullptr, "its 76-byte record is cut short", io.guidObj);
  if (io.timeDefCnt <= 0) return SkyFail(nullptr, "it has no time-of-day keys", io.guidObj);
  // Checked before the count sizes an allocation; the clump's length is still unknown, hence 0.
  if (!SkyFits(io.timeDefCnt, 0))
    return SkyFail(nullptr, "its time-of-day keys do not fit in what its file holds", io.guidObj);
  auto* sky = static_cast<SkyRec_*>(VkiShellMemCalloc(1, sizeof(SkyRec_)));
  if (sky == nullptr) return SkyFail(nullptr, "no memory for it", io.guidObj);
  SkyFromIo(sky, io);
  if (!SkyKeysRead(r, sky)) return SkyFail(sky, "its time-of-day keys cannot be read", io.guidObj);
  uint32_t length = 0;
  if (!SkySysChunkRead(stream, &length)) return SkyFail(sky, "no clump chunk follows its keys", io.guidObj);
  // The same sum again from the record's start, now including the clump.
  if (!SkyFits(io.timeDefCnt, length))
    return SkyFail(sky, "its clump runs past the end of its file", io.guidObj);
  if (!SkySysClumpLoad(sky, stream, length))
    return SkyFail(sky, "its clump cannot be read, or has no frame", io.guidObj);
  // Needs the loaded clump, whose atomics it sorts by these map guids.
  SkySysClassify(sky, VkiWorldMbrIoCbGuidGet(io.guidMapStarId), VkiWorldMbrIoCbGuidGet(io.guidMapSunId),
                 VkiWorldMbrIoCbGuidGet(io.guidMapCloudId));
  // Handed over only once complete, so no failure path has to take it back.
  VkiWorldMbrSet(&sky->objHdrRec);
  // With 5 keys and a clump of 1000 bytes: 76 + 120 + 12 + 1000 = 1208.
  return SKY_IO_SIZE + SKY_KEY_SIZE * uint32_t(io.timeDefCnt) + SKY_CHUNK_HEADER_SIZE + length;
}

// The cast depends on objHdrRec being the first field of SkyRec_.
void SkyDestroy(VkeObjHdrRec_* hdr) {
  if (hdr != nullptr) SkyFree(reinterpret_cast<SkyRec_*>(hdr));
}

const VkiWorldMbrIoRec_ kSkyIo = {SkyCreate, SkyDestroy};

}  // namespace

void VkiSkyModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_SKY, &kSkyIo);
}

void VkiSkyModuleQuit() {}

// The module test must precede the cast, as a guid may name another kind of member.
SkyRec_* SkyGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_SKY) return nullptr;
  return reinterpret_cast<SkyRec_*>(hdr);
}
