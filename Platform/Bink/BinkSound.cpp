// The movie's sound output: its sound stream decoded and resampled to 16-bit samples at the
// mixer's rate, queued, and copied on the main thread (from BinkWait and BinkDoFrame) into a ring
// in audio memory that one mixer voice per channel plays in a loop. Without a sound system, a
// mixer, a voice or audio memory the movie plays silent.
#include <algorithm>

#include "Platform/Ar/Ar.h"
#include "Platform/Ax/Ax.h"
#include "Platform/Bink/BinkLocal.h"
#include "Platform/Os/OsInterrupt.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace {

BinkSoundSystemOpen gOpen = nullptr;
BinkAramAllocators gAllocators = {nullptr, nullptr};

constexpr uint32_t kVoicePriority = AX_PRIORITY_NODROP - 1;  // the engine's own sounds win
constexpr uint32_t kRingSamples = 8192;                      // per channel, 256 ms
constexpr uint32_t kLead = 3200;                             // samples kept ahead of the voices
constexpr size_t kQueueMax = AX_SAMPLE_RATE * 4;             // sample pairs held at most

// A voice the mixer takes back for a sound of higher priority is no longer the movie's.
void Dropped(void* vpb) {
  auto* v = static_cast<AXVPB*>(vpb);
  auto* s = static_cast<BinkSound*>(v->userContext);
  for (AXVPB*& mine : s->voices)
    if (mine == v) mine = nullptr;
}

uint32_t RingStart(const BinkSound* s, int channel) {
  return (s->ring + static_cast<uint32_t>(channel) * kRingSamples * 2) / 2;  // in samples
}

void Split(uint32_t v, uint16_t* hi, uint16_t* lo) {
  *hi = static_cast<uint16_t>(v >> 16);
  *lo = static_cast<uint16_t>(v);
}

bool VoicesStart(BinkSound* s) {
  OSHostInterruptScope masked;
  for (int c = 0; c < s->channels; ++c) {
    AXVPB* v = AXAcquireVoice(kVoicePriority, Dropped, s);
    if (v == nullptr) return false;
    s->voices[c] = v;
    AXSetVoiceSrcType(v, AX_SRC_TYPE_LINEAR);
    AXPBSRC src{};
    src.ratioHi = 1;  // the ring is at the mixer's rate
    AXSetVoiceSrc(v, &src);
    AXPBADPCM pcm{};
    pcm.gain = 0x800;
    AXSetVoiceAdpcm(v, &pcm);
    AXPBADDR a{};
    a.loopFlag = 1;
    a.format = AX_PB_FORMAT_PCM16;
    Split(RingStart(s, c), &a.loopAddressHi, &a.loopAddressLo);
    Split(RingStart(s, c) + kRingSamples - 1, &a.endAddressHi, &a.endAddressLo);
    Split(RingStart(s, c), &a.currentAddressHi, &a.currentAddressLo);
    AXSetVoiceAddr(v, &a);
    AXPBVE ve{0x7FFF, 0};
    AXSetVoiceVe(v, &ve);
    AXPBMIX mix{};
    if (s->channels == 1)
      mix.vL = mix.vR = 0x8000;
    else if (c == 0)
      mix.vL = 0x8000;
    else
      mix.vR = 0x8000;
    AXSetVoiceMix(v, &mix);
  }
  return true;
}

// The ring sample the first voice plays now.
uint32_t PlayPos(const BinkSound* s) {
  const AXVPB* v = s->voices[0];
  if (v == nullptr) return s->readPos;
  uint32_t cur = (uint32_t{v->pb.addr.currentAddressHi} << 16) | v->pb.addr.currentAddressLo;
  uint32_t start = RingStart(s, 0);
  return cur >= start && cur < start + kRingSamples ? cur - start : s->readPos;
}

void StateAll(BinkSound* s, uint16_t state) {
  for (AXVPB* v : s->voices)
    if (v != nullptr) AXSetVoiceState(v, state);
}

void Resampled(BinkSound* s, const AVFrame* f) {
  const int out = swr_get_out_samples(s->swr, f->nb_samples);
  if (out <= 0) return;
  const size_t old = s->queue.size();
  s->queue.resize(old + static_cast<size_t>(out) * s->channels);
  auto* dst = reinterpret_cast<uint8_t*>(s->queue.data() + old);
  int got = swr_convert(s->swr, &dst, out, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
  s->queue.resize(old + static_cast<size_t>(std::max(got, 0)) * s->channels);
  // A movie decoded far ahead of its sound (a jump, a slow mixer) keeps only the latest seconds.
  const size_t pairs = (s->queue.size() / s->channels) - s->queueHead;
  if (pairs > kQueueMax) s->queueHead += pairs - kQueueMax;
}

}  // namespace

int32_t BinkOpenAX(uintptr_t) {
  return 1;
}

int32_t BinkSetSoundSystem(BinkSoundSystemOpen open, uintptr_t param) {
  if (open == nullptr) return 0;
  gOpen = open;
  const auto* pair = reinterpret_cast<const BinkAramAllocators*>(param);
  gAllocators = pair != nullptr ? *pair : BinkAramAllocators{nullptr, nullptr};
  return 1;
}

void BinkSoundOpen(BinkHost* h) {
  if (h->audioIndex < 0 || gOpen == nullptr || gAllocators.alloc == nullptr || !AXHostIsOpen()) return;
  if (gOpen(0) == 0) return;
  AVStream* st = h->fmt->streams[h->audioIndex];
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (codec == nullptr) return;
  auto* s = new BinkSound;
  s->allocators = gAllocators;
  h->sound = s;
  s->codec = avcodec_alloc_context3(codec);
  s->frame = av_frame_alloc();
  if (s->codec == nullptr || s->frame == nullptr ||
      avcodec_parameters_to_context(s->codec, st->codecpar) < 0) {
    BinkSoundClose(h);
    return;
  }
  s->codec->thread_count = 1;
  s->codec->flags |= AV_CODEC_FLAG_BITEXACT;
  if (avcodec_open2(s->codec, codec, nullptr) < 0 || s->codec->ch_layout.nb_channels <= 0) {
    BinkSoundClose(h);
    return;
  }
  s->channels = s->codec->ch_layout.nb_channels >= 2 ? 2 : 1;
  AVChannelLayout outLayout;
  av_channel_layout_default(&outLayout, s->channels);
  if (swr_alloc_set_opts2(&s->swr, &outLayout, AV_SAMPLE_FMT_S16, AX_SAMPLE_RATE, &s->codec->ch_layout,
                          s->codec->sample_fmt, s->codec->sample_rate, 0, nullptr) < 0 ||
      swr_init(s->swr) < 0) {
    BinkSoundClose(h);
    return;
  }
  {
    OSHostInterruptScope masked;
    s->ring = s->allocators.alloc(kRingSamples * 2 * static_cast<uint32_t>(s->channels));
  }
  if (s->ring == 0 || !ARHostRangeOk(s->ring, kRingSamples * 2 * static_cast<uint32_t>(s->channels)) ||
      !VoicesStart(s)) {
    BinkSoundClose(h);
    return;
  }
  std::vector<uint8_t> silence(kRingSamples * 2 * static_cast<size_t>(s->channels), 0);
  ARHostWrite(s->ring, silence.data(), static_cast<uint32_t>(silence.size()));
}

void BinkSoundClose(BinkHost* h) {
  BinkSound* s = h->sound;
  if (s == nullptr) return;
  h->sound = nullptr;
  {
    OSHostInterruptScope masked;
    for (AXVPB*& v : s->voices) {
      if (v != nullptr) AXFreeVoice(v);
      v = nullptr;
    }
    if (s->ring != 0 && s->allocators.free != nullptr) s->allocators.free(s->ring);
  }
  swr_free(&s->swr);
  av_frame_free(&s->frame);
  avcodec_free_context(&s->codec);
  delete s;
}

void BinkSoundPacket(BinkHost* h, const AVPacket* packet) {
  BinkSound* s = h->sound;
  if (s == nullptr) return;
  if (avcodec_send_packet(s->codec, packet) < 0) return;  // a damaged packet is a gap in the sound
  while (avcodec_receive_frame(s->codec, s->frame) == 0) {
    Resampled(s, s->frame);
    av_frame_unref(s->frame);
  }
}

// Keeps kLead samples written ahead of the voices: queued sound where there is some, silence
// where the movie has none yet, so the voices never play what an earlier turn of the ring held.
void BinkSoundService(BinkHost* h) {
  BinkSound* s = h->sound;
  if (s == nullptr) return;
  OSHostInterruptScope masked;
  if (s->voices[0] == nullptr && (s->channels == 1 || s->voices[1] == nullptr)) return;
  s->readPos = PlayPos(s);
  uint32_t ahead = (s->writePos + kRingSamples - s->readPos) % kRingSamples;
  if (ahead > kLead + 2048) ahead = 0;  // the voices ran past what was written: start over here
  if (ahead == 0) s->writePos = s->readPos;
  uint8_t bytes[2][512];
  while (ahead < kLead) {
    const uint32_t n = std::min<uint32_t>({kLead - ahead, 256, kRingSamples - s->writePos});
    const size_t pairs = s->queue.size() / s->channels - s->queueHead;
    for (uint32_t i = 0; i < n; ++i) {
      for (int c = 0; c < s->channels; ++c) {
        int16_t v = i < pairs ? s->queue[(s->queueHead + i) * s->channels + c] : 0;
        bytes[c][2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
        bytes[c][2 * i + 1] = static_cast<uint8_t>(v);
      }
    }
    s->queueHead += std::min<size_t>(n, pairs);
    for (int c = 0; c < s->channels; ++c) ARHostWrite((RingStart(s, c) + s->writePos) * 2, bytes[c], n * 2);
    s->writePos = (s->writePos + n) % kRingSamples;
    ahead += n;
  }
  if (s->queueHead > 0 && s->queueHead * s->channels * 2 > s->queue.size()) {
    s->queue.erase(s->queue.begin(), s->queue.begin() + static_cast<long>(s->queueHead * s->channels));
    s->queueHead = 0;
  }
  if (!s->running && !h->paused) {
    StateAll(s, AX_PB_STATE_RUN);
    s->running = true;
  }
}

void BinkSoundPause(BinkHost* h, bool pause) {
  BinkSound* s = h->sound;
  if (s == nullptr) return;
  OSHostInterruptScope masked;
  StateAll(s, pause ? AX_PB_STATE_STOP : AX_PB_STATE_RUN);
  s->running = !pause;
}

void BinkSoundFlush(BinkHost* h) {
  BinkSound* s = h->sound;
  if (s == nullptr) return;
  s->queue.clear();
  s->queueHead = 0;
  if (s->codec != nullptr) avcodec_flush_buffers(s->codec);
}
