// The sky's evolve and draw: the keys around the time of day, the channel blend, the lights, the
// parts' colours, the sun's circle, the cloud scroll, and the parts drawn around the camera.
#include "Base/Saturate.h"
#include "Source/Clock/Clock.h"
#include "Source/Light/Light.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Sky/SkyLocal.h"
#include "Source/Transform/Transform.h"
#include "Source/Trig/Trig.h"
#include "Source/World/World.h"

namespace {

// The member in one of the sky's reference slots, when it is loaded.
uint32_t SkyRefLoaded(const SkyRec_* sky, int32_t index) {
  uint32_t guid = VkiWorldMbrRefGuidGet(&sky->objHdrRec, index);
  return guid != 0 && VkiWorldMbrGet(guid) != nullptr ? guid : 0;
}

RwRGBA SkyColorBlend(RwRGBA prev, RwRGBA next, float b, bool alpha) {
  return {SkyChannelBlend(prev.red, next.red, b), SkyChannelBlend(prev.green, next.green, b),
          SkyChannelBlend(prev.blue, next.blue, b),
          alpha ? SkyChannelBlend(prev.alpha, next.alpha, b) : uint8_t{255}};
}

// Light colours take alpha 255: the keys' alpha is not theirs.
void SkyLightsEvolve(const SkyRec_* sky, const SkyTimeDefRec_& p, const SkyTimeDefRec_& n, float b,
                     float tod) {
  if (uint32_t amb = SkyRefLoaded(sky, sky->guidLightAmbId)) {
    RwRGBA c = SkyColorBlend(p.ambColor, n.ambColor, b, false);
    VkeLightColorSet(amb, &c);
  }
  if (uint32_t dir = SkyRefLoaded(sky, sky->guidLightDirId)) {
    RwRGBA c = SkyColorBlend(p.dirColor, n.dirColor, b, false);
    VkeLightColorSet(dir, &c);
    VkeTransformAngOsXSet(dir, 360.0f * tod - 90.0f);
    VkeTransformSync(dir);
  }
}

void SkyPartsEvolve(SkyRec_* sky, const SkyTimeDefRec_& p, const SkyTimeDefRec_& n, float b, float tod) {
  if (sky->skyAtomicPtr != nullptr && sky->skyMatPtr != nullptr) {
    sky->skyColor = SkyColorBlend(p.skyColor, n.skyColor, b, true);
    SkySysMaterialColorSet(sky->skyMatPtr, sky->skyColor);
  }
  if (SkyRefLoaded(sky, sky->guidMapSunId) != 0 && sky->sunMatrixPtr != nullptr) {
    if (sky->sunMatPtr != nullptr)
      SkySysMaterialColorSet(sky->sunMatPtr, SkyColorBlend(p.sunColor, n.sunColor, b, false));
    SkySysSunMatrixSet(sky->sunMatrixPtr, tod);
  }
  if (sky->cloudAtomicPtr != nullptr && sky->cloudMatPtr != nullptr) {
    sky->cloudColor = SkyColorBlend(p.cloudColor, n.cloudColor, b, false);
    SkySysMaterialColorSet(sky->cloudMatPtr, sky->cloudColor);
  }
}

// Not clamped: a long gap between evolves scrolls the clouds that much further.
void SkyCloudsScroll(SkyRec_* sky, float evolveTime) {
  if (sky->cloudAtomicPtr == nullptr || sky->windSpeed == 0.0f || sky->cloudMatrixPtr == nullptr) return;
  RwV2d p = {sky->windSpeed * evolveTime, 0.0f};
  VkeTrig2dRot(&p, sky->windDir);
  sky->windMove = {-SKY_WIND_SCALE * p.x, SKY_WIND_SCALE * p.y, 0.0f};
  SkySysCloudScroll(sky->cloudMatrixPtr, &sky->windMove);
}

void SkyPartDraw(uint32_t guidState, RpAtomic* atomic) {
  if (atomic == nullptr) return;
  VkeRenderStateSet(guidState);
  SkySysAtomicDraw(atomic);
}

}  // namespace

// Keys meant to be distinct can still share a time in a file: their span of 0 blends nothing of
// the next key rather than dividing by it.
SkyKeyPair_ SkyKeyPairGet(const SkyTimeDefRec_* keys, int32_t cnt, float tod) {
  if (cnt <= 1) return {0, 0, 0.0f, 0.0f, 1.0f};
  SkyKeyPair_ k = {cnt - 1, 0, 0.0f, 0.0f, 0.0f};
  for (int32_t i = 0; i < cnt; ++i) {
    if (keys[i].time > tod) {
      k.next = i;
      k.prev = i == 0 ? cnt - 1 : i - 1;
      break;
    }
  }
  k.a = tod - keys[k.prev].time;
  if (k.a < 0.0f) k.a += 1.0f;
  k.span = keys[k.next].time - keys[k.prev].time;
  if (k.span < 0.0f) k.span += 1.0f;
  k.b = k.span > 0.0f ? k.a / k.span : 0.0f;
  return k;
}

uint8_t SkyChannelBlend(uint8_t prev, uint8_t next, float b) {
  int32_t sum = VkSatS32((1.0f - b) * float(prev)) + VkSatS32(b * float(next));
  return uint8_t(sum & 0xFF);
}

// Single precision throughout; the clock refuses ratios of 0, so the day is never 0 long.
float SkyTodGet() {
  const VkeClockHmscRec_ t = *VkeClockGameHmscGet();
  float S = float(VkeClockGameRatioSecsPerMinGet());
  float M = float(VkeClockGameRatioMinsPerHourGet());
  float H = float(VkeClockGameRatioHoursPerDayGet());
  float num = float(t.centisecond) + 100.0f * float(t.second) + 100.0f * S * float(t.minute) +
              100.0f * S * M * float(t.hour);
  return num / (100.0f * S * M * H);
}

void SkyEvolve(SkyRec_* sky) {
  VkiClockGameTsObjSet(&sky->objHdrRec);
  float evolveTime = VkiClockTsToSecsFloat(VkiClockTsMathSub(&sky->objHdrRec.ts, &sky->ts));
  sky->ts = sky->objHdrRec.ts;
  float tod = SkyTodGet();
  SkyKeyPair_ k = SkyKeyPairGet(sky->timeDefArr, sky->timeDefCnt, tod);
  const SkyTimeDefRec_& p = sky->timeDefArr[k.prev];
  const SkyTimeDefRec_& n = sky->timeDefArr[k.next];
  SkyLightsEvolve(sky, p, n, k.b, tod);
  SkyPartsEvolve(sky, p, n, k.b, tod);
  SkyCloudsScroll(sky, evolveTime);
}

// The directional light is turned half round for the parts' draw and back after it.
void SkyRender(SkyRec_* sky) {
  SkySysCameraFollow(sky->rwFramePtr);
  uint32_t dir = SkyRefLoaded(sky, sky->guidLightDirId);
  if (dir != 0) {
    VkeTransformAngOsXChg(dir, 180.0f);
    VkeTransformSync(dir);
  }
  SkyPartDraw(sky->starGuidState, sky->starAtomicPtr);
  SkyPartDraw(sky->skyGuidState, sky->skyAtomicPtr);
  SkyPartDraw(sky->sunGuidState, sky->sunAtomicPtr);
  SkyPartDraw(sky->cloudGuidState, sky->cloudAtomicPtr);
  dir = SkyRefLoaded(sky, sky->guidLightDirId);
  if (dir != 0) {
    VkeTransformAngOsXChg(dir, -180.0f);
    VkeTransformSync(dir);
  }
}
