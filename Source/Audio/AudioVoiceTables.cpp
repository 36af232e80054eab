// The voice layer's mixing tables: volume, square-root pan and surround laws, semitone ratios
// and release times. All but the release times follow a rule and are computed once.
#include <cmath>

#include "Source/Audio/AudioVoiceLocal.h"

namespace {

AudioVoiceTables_ TablesMake() {
  AudioVoiceTables_ t{};
  for (int i = 0; i < 128; ++i) {
    t.volTbl[i] = static_cast<uint8_t>(i);
    t.panRTbl[i] = static_cast<uint8_t>(std::floor(255.0 * std::sqrt(i / 127.0) + 0.5));
  }
  for (int i = 0; i < 128; ++i) t.panLTbl[i] = t.panRTbl[127 - i];
  for (int d = 0; d < 90; ++d) {
    t.surroundTbl[d] = static_cast<uint16_t>(std::floor(65535.0 * std::sqrt((90 - d) / 180.0) + 0.5));
  }
  for (int i = 0; i < 255; ++i) t.powerTbl[i] = static_cast<float>(std::pow(2.0, (i - 127) / 12.0));
  return t;
}

}  // namespace

const AudioVoiceTables_ audioVoiceTbl = TablesMake();

// 0 none; 1-12 microseconds of a ramp the mixer runs; 13-27 milliseconds of a ramp stepped per
// frame.
const uint32_t audioReleaseTimeTbl[AUDIO_VOICE_REL_TIME_MAX + 1] = {
    0,   40,  90,   180,  360,  730,   1500,  2900,  5800,  12000,  23000,  46000,  93000,   190,
    370, 740, 1500, 3000, 5900, 12000, 24000, 48000, 95000, 190000, 380000, 760000, 1520000, 3040000};

float AudioVoicePowerGet(int32_t index) {
  index = index < 0 ? 0 : index > 254 ? 254 : index;
  return audioVoiceTbl.powerTbl[index];
}
