// Playing movies: pacing on the OS time base, decoding frame by frame, jumps through the key
// frames, and copying the picture out in the surface types.
#include <algorithm>
#include <cstring>

#include "Platform/Bink/BinkLocal.h"

namespace {

// A frame shown within a millisecond of its time is due: a 30-frame movie under a 33333-us
// present step then shows one frame each present.
constexpr OSTime kDueSlack = OSMicrosecondsToTicks(1000);

// The frame number of a decoded picture, from its timestamp.
uint32_t FrameOf(const BinkHost* h, const AVFrame* f) {
  int64_t t = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
  if (t == AV_NOPTS_VALUE) return h->lastOutput + 1;
  auto it = std::lower_bound(h->framePts.begin(), h->framePts.end(), t);
  if (it == h->framePts.end()) return static_cast<uint32_t>(h->framePts.size());
  return static_cast<uint32_t>(it - h->framePts.begin()) + 1;
}

// The index of the key frame at or before frame.
size_t KeyBefore(const BinkHost* h, uint32_t frame) {
  auto it = std::upper_bound(h->keyFrames.begin(), h->keyFrames.end(), frame);
  return it == h->keyFrames.begin() ? 0 : static_cast<size_t>(it - h->keyFrames.begin()) - 1;
}

bool Seek(BinkHost* h, uint32_t frame) {
  size_t k = KeyBefore(h, frame);
  avcodec_flush_buffers(h->video);
  BinkSoundFlush(h);
  h->lastOutput = 0;
  h->demuxEnded = h->decoderDrained = false;
  return av_seek_frame(h->fmt, h->videoIndex, h->keyPts[k], AVSEEK_FLAG_BACKWARD) >= 0;
}

// The next packet into the decoders; false when there is nothing more to give.
bool Feed(BinkHost* h) {
  if (h->decoderDrained) return false;
  if (h->demuxEnded) {
    avcodec_send_packet(h->video, nullptr);
    h->decoderDrained = true;
    return true;
  }
  int r = av_read_frame(h->fmt, h->packet);
  if (r < 0) {
    h->demuxEnded = true;
    return true;
  }
  if (h->packet->stream_index == h->videoIndex) {
    int s = avcodec_send_packet(h->video, h->packet);
    (void)s;  // a damaged packet shows as a missing frame below
  } else if (h->packet->stream_index == h->audioIndex) {
    BinkSoundPacket(h, h->packet);
  }
  av_packet_unref(h->packet);
  return true;
}

bool Convert(BinkHost* h, const AVFrame* f) {
  if (f->width != static_cast<int>(h->bink.Width) || f->height != static_cast<int>(h->bink.Height))
    return false;
  h->sws = sws_getCachedContext(h->sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                                f->height, AV_PIX_FMT_RGBA, SWS_POINT | SWS_BITEXACT | SWS_ACCURATE_RND,
                                nullptr, nullptr, nullptr);
  if (h->sws == nullptr) return false;
  uint8_t* dst[4] = {h->rgba.data(), nullptr, nullptr, nullptr};
  int dstStride[4] = {static_cast<int>(h->bink.Width) * 4, 0, 0, 0};
  return sws_scale(h->sws, f->data, f->linesize, 0, f->height, dst, dstStride) == f->height;
}

// Decodes until frame `frame` is in rgba; frames before it are passed over.
bool DecodeTo(BinkHost* h, uint32_t frame) {
  if (h->decodedFrame == frame && h->lastOutput == frame) return true;
  // The next frame always decodes on (a seek would pass over the sound read with it); a jump
  // further on decodes on unless a key frame lies past the next one.
  const uint32_t last = h->lastOutput;
  if (last == 0 || last >= frame || (frame > last + 1 && h->keyFrames[KeyBefore(h, frame)] > last + 1)) {
    if (!Seek(h, frame)) return false;
  }
  for (;;) {
    int r = avcodec_receive_frame(h->video, h->frame);
    if (r == 0) {
      uint32_t n = FrameOf(h, h->frame);
      h->lastOutput = n;
      ++h->decodedCount;
      bool ok = n < frame || Convert(h, h->frame);
      av_frame_unref(h->frame);
      if (n < frame) continue;
      if (!ok) return false;
      h->decodedFrame = frame;
      return true;
    }
    if (r != AVERROR(EAGAIN) || !Feed(h)) {
      h->lastOutput = 0;  // the next decode starts again from a key frame
      return false;
    }
  }
}

// The movie is freed once its outermost call returns when it was closed inside.
bool Leave(BinkHost* h) {
  if (--h->busy == 0 && h->closePending) {
    BinkDestroy(h);
    return false;
  }
  return true;
}

uint8_t Luminance(const uint8_t* p) {
  return static_cast<uint8_t>((p[0] * 77 + p[1] * 150 + p[2] * 29 + 128) >> 8);
}

uint16_t Pack16(const uint8_t* p, uint32_t type) {
  const uint32_t r = p[0], g = p[1], b = p[2];
  switch (type) {
    case BINKSURFACE565:
      return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
    case BINKSURFACE5551:
      return static_cast<uint16_t>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
    case BINKSURFACE555:
      return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
    default:  // 4444
      return static_cast<uint16_t>(0xF000 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
  }
}

int BytesPerTexel(uint32_t type) {
  switch (type) {
    case BINKSURFACE24:
      return 3;
    case BINKSURFACE32:
      return 4;
    case BINKSURFACE4444:
    case BINKSURFACE5551:
    case BINKSURFACE555:
    case BINKSURFACE565:
      return 2;
    case BINKSURFACELUM8:
      return 1;
    default:
      return 0;
  }
}

void PackRow(const uint8_t* src, uint8_t* dst, uint32_t texels, uint32_t type) {
  for (uint32_t i = 0; i < texels; ++i, src += 4) {
    switch (type) {
      case BINKSURFACE24:
        dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
        dst += 3;
        break;
      case BINKSURFACE32:
        dst[0] = src[0], dst[1] = src[1], dst[2] = src[2], dst[3] = 255;
        dst += 4;
        break;
      case BINKSURFACELUM8:
        *dst++ = Luminance(src);
        break;
      default: {
        uint16_t w = Pack16(src, type);
        dst[0] = static_cast<uint8_t>(w >> 8), dst[1] = static_cast<uint8_t>(w);
        dst += 2;
      }
    }
  }
}

}  // namespace

int32_t BinkWait(HBINK bink) {
  BinkHost* h = BinkHostOf(bink);
  if (h == nullptr || h->closePending) return 1;
  BinkSoundService(h);
  if (h->paused) return 1;
  return OSGetTime() + kDueSlack < h->start + BinkFrameTicks(h, bink->FrameNum) ? 1 : 0;
}

int32_t BinkDoFrame(HBINK bink) {
  BinkHost* h = BinkHostOf(bink);
  if (h == nullptr || h->closePending) return -1;
  ++h->busy;
  bool ok = DecodeTo(h, bink->FrameNum);
  if (!Leave(h)) return -1;
  BinkSoundService(h);
  return ok ? 0 : -1;
}

void BinkNextFrame(HBINK bink) {
  BinkHost* h = BinkHostOf(bink);
  if (h == nullptr) return;
  if (bink->FrameNum >= bink->Frames) {
    h->start += BinkFrameTicks(h, bink->Frames + 1);  // the timer starts over with frame 1
    bink->FrameNum = 1;
  } else {
    ++bink->FrameNum;
  }
}

void BinkGoto(HBINK bink, uint32_t frame, int32_t) {
  BinkHost* h = BinkHostOf(bink);
  if (h == nullptr || h->closePending) return;
  frame = std::clamp<uint32_t>(frame, 1, bink->Frames);
  ++h->busy;
  bool ok = DecodeTo(h, frame);
  if (!Leave(h)) return;
  (void)ok;  // a frame that cannot be decoded shows the last good one; playing goes on from it
  bink->FrameNum = frame;
  OSTime now = h->paused ? h->pausedAt : OSGetTime();
  h->start = now - BinkFrameTicks(h, frame);
}

int32_t BinkPause(HBINK bink, int32_t pause) {
  BinkHost* h = BinkHostOf(bink);
  if (h == nullptr) return 0;
  bool want = pause != 0;
  if (want != h->paused) {
    OSTime now = OSGetTime();
    if (want)
      h->pausedAt = now;
    else
      h->start += now - h->pausedAt;
    h->paused = want;
    BinkSoundPause(h, want);
  }
  return h->paused ? 1 : 0;
}

int32_t BinkCopyToBuffer(HBINK bink, void* dst, int32_t pitch, uint32_t rows, uint32_t x, uint32_t y,
                         uint32_t flags) {
  BinkHost* h = BinkHostOf(bink);
  const uint32_t type = flags & BINKSURFACEMASK;
  const int bpp = BytesPerTexel(type);
  if (h == nullptr || h->closePending || dst == nullptr || pitch <= 0 || bpp == 0 || h->decodedFrame == 0)
    return -1;
  const uint32_t fitX = static_cast<uint32_t>(pitch / bpp);
  if (x >= fitX || y >= rows) return -1;
  const uint32_t texels = std::min(bink->Width, fitX - x);
  const uint32_t lines = std::min(bink->Height, rows - y);
  auto* out = static_cast<uint8_t*>(dst);
  for (uint32_t row = 0; row < lines; ++row) {
    const uint8_t* src = h->rgba.data() + static_cast<size_t>(row) * bink->Width * 4;
    PackRow(src,
            out + static_cast<size_t>(y + row) * static_cast<size_t>(pitch) + static_cast<size_t>(x) * bpp,
            texels, type);
  }
  return 0;
}
