// Song globals: plays, stops, slot and channel volumes, bend ranges and the slot's 3-D placement.
// Slots, channels and members that do not fit, and every call on a closed engine, are ignored.
#include "Base/Saturate.h"
#include "Source/Audio/AudioLocal.h"

namespace {

// Controls songs through player slots. Each call looks up its slot's player record, gives up if
// there is none, and then changes the record or hands it to the song system. A volume change is
// stored first and then pushed to the notes of the channels concerned, while bend ranges and
// positions are only stored. Starting a song also sets the playback countdown, which is 0 for a
// plain play and a count derived from the requested time for a fixed-time play.
constexpr uint16_t kFalloffStartDefault = 10;
constexpr uint16_t kFalloffEndDefault = 3000;

// Clamps while the value is still signed, so a negative one becomes 0 and not a huge unsigned
// number.
uint32_t Limit(int32_t v, int32_t hi) {
  return static_cast<uint32_t>(v < 0 ? 0 : v > hi ? hi : v);
}

void AllChannelsUpdate(AudioSongPlayerRec_* p) {
  for (uint32_t c = 0; c < AUDIO_SONG_CHANNEL_QTY; ++c) AudioSongSysChannelNoteUpdate(p, c);
}

}  // namespace

void VkeAudioSongPlay(uint32_t slot, uint32_t guid) {
  AudioSongPlayerRec_* p = AudioSongPlayerGet(slot);
  AudioSongRec_* song = AudioSongGet(guid);
  if (p == nullptr || song == nullptr) return;
  // Lives until the function returns, so the falloff range, the start and the countdown are all
  // written under the one scope.
  AudioIntrScope masked;
  p->falloffStart = kFalloffStartDefault;
  p->falloffEnd = kFalloffEndDefault;
  AudioSongSysPlay(p, song);
  p->playbackCountdown = 0;
}

void VkeAudioSongFixTimePlay(uint32_t slot, uint32_t guid, uint32_t usec) {
  AudioSongPlayerRec_* p = AudioSongPlayerGet(slot);
  AudioSongRec_* song = AudioSongGet(guid);
  if (p == nullptr || song == nullptr) return;
  AudioIntrScope masked;
  AudioSongSysPlay(p, song);
  // Turns the time into a count of song deltas, rounded down, plus one. With a delta of 3000,
  // 10000 gives 3 + 1 = 4, and a time of 0 still gives 1, distinct from the 0 of a plain play. The
  // falloff range stays as it was.
  p->playbackCountdown = usec / song->delta + 1;
}

void VkeAudioSongStop(uint32_t slot) {
  if (AudioSongPlayerGet(slot) != nullptr) AudioSongSysStop(AudioSongPlayerGet(slot), AUDIO_SONG_STOP_SCRIPT);
}

void VkeAudioSongVolumeSet(uint32_t slot, float volume) {
  AudioSongPlayerRec_* p = AudioSongPlayerGet(slot);
  if (p == nullptr) return;
  // A volume of 1.0 gives 255, 2.0 gives 510 and is cut to 255, and a negative volume gives 0.
  p->volume = Limit(VkSatS32(255.0f * volume), 255);
  AllChannelsUpdate(p);
}

float VkeAudioSongChannelVolGet(uint32_t slot, uint32_t channel) {
  AudioSongPlayerRec_* p = AudioSongPlayerGet(slot);
  if (p == nullptr || channel >= AUDIO_SONG_CHANNEL_QTY) return 0.0f;
  // A stored 127 reads as 1.0 and 64 as about 0.504. A bad slot or channel also reads as 0.0, so
  // the result alone can't tell it from silence.
  return static_cast<float>(p->channel[channel].volume) / 127.0f;
}

void VkeAudioSongChannelVolSet(uint32_t slot, uint32_t channel, float volume) {
  AudioSongPlayerRec_* p = AudioSongPlayerGet(slot);
  if (p == nullptr || channel >= AUDIO_SONG_CHANNEL_QTY) return;
  p->channel[channel].volume = AudioVolumeMap(volume);
  AudioSongSysChannelNoteUpdate(p, channel);
}

void VkeAudioSongBendRangeSet(uint32_t slot, uint32_t channel, uint32_t upper, uint32_t lower) {
  AudioSongPlayerRec_* p = AudioSongPlayerGet(slot);
  if (p == nullptr || channel >= AUDIO_SONG_CHANNEL_QTY) return;
  p->channel[channel].upperRange = upper > AUDIO_SONG_BEND_RANGE_MAX ? AUDIO_SONG_BEND_RANGE_MAX : upper;
  p->channel[channel].lowerRange = lower > AUDIO_SONG_BEND_RANGE_MAX ? AUDIO_SONG_BEND_RANGE_MAX : lower;
}

void VkeAudioSongPos3dEnable(uint32_t slot, bool enable) {
  AudioSongPlayerRec_* p = AudioSongPlayerGet(slot);
  if (p == nullptr) return;
  bool placed = (p->flags & AUDIO_POS_3D) != 0;
  // Acts only on a real change and only while the slot has a song, so a repeated call does no work
  // and a call on an empty slot is not remembered. In both directions the channels are updated
  // before the flag changes.
  if (enable && !placed && p->songPtr != nullptr) {
    for (uint32_t c = 0; c < AUDIO_SONG_CHANNEL_QTY; ++c) AudioSongSysChannelNoteSurroundUpdate(p, c);
    p->flags |= AUDIO_POS_3D;
  } else if (!enable && placed && p->songPtr != nullptr) {
    for (uint32_t c = 0; c < AUDIO_SONG_CHANNEL_QTY; ++c) AudioSongSysChannelNoteVolPanUpdate(p, c);
    p->flags &= ~AUDIO_POS_3D;
  }
}

void VkeAudioSongPosSet(uint32_t slot, const RwV3d* pos) {
  AudioSongPlayerRec_* p = AudioSongPlayerGet(slot);
  if (p == nullptr || pos == nullptr) return;
  // The flag is raised only when a coordinate differs, so sending the same position every frame
  // marks nothing as changed.
  if (p->pos.x != pos->x || p->pos.y != pos->y || p->pos.z != pos->z) {
    p->pos = *pos;
    p->flags |= AUDIO_POS_CHANGED;
  }
}
