// The movie codec stand-in's records, shared by its files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "Platform/Bink/Bink.h"
#include "Platform/Os/OsTime.h"

struct RtFsOwnFile;
struct AXVPB;

// The movie's sound: 16-bit samples at the mixer's rate on two voices over a ring in audio memory.
struct BinkSound {
  AVCodecContext* codec = nullptr;
  SwrContext* swr = nullptr;
  AVFrame* frame = nullptr;
  int channels = 0;            // channels played (1 or 2)
  std::vector<int16_t> queue;  // resampled, interleaved samples not yet in the ring
  size_t queueHead = 0;        // first unplayed sample pair in queue
  BinkAramAllocators allocators = {nullptr, nullptr};
  uint32_t ring = 0;         // audio-memory address of the ring (channel 0, then channel 1)
  uint32_t ringSamples = 0;  // samples per channel in the ring
  uint32_t writePos = 0;     // next ring sample written
  uint32_t readPos = 0;      // ring sample the voices had reached at the last refill
  AXVPB* voices[2] = {nullptr, nullptr};
  bool running = false;
};

struct BinkHost {
  BINK bink;
  std::string path;
  RtFsOwnFile* file = nullptr;
  AVIOContext* avio = nullptr;
  AVFormatContext* fmt = nullptr;
  AVCodecContext* video = nullptr;
  int videoIndex = -1;
  int audioIndex = -1;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  SwsContext* sws = nullptr;
  std::vector<uint8_t> rgba;        // the last decoded frame, 4 bytes a texel, Width x 4 a row
  std::vector<int64_t> framePts;    // every video frame's timestamp in display order
  std::vector<uint32_t> keyFrames;  // frame numbers (from 1) of the key frames, ascending
  std::vector<int64_t> keyPts;      // their timestamps
  uint32_t decodedFrame = 0;        // the frame now in rgba, 0 for none
  uint32_t lastOutput = 0;          // the frame the decoder gave out last, 0 after a seek
  bool demuxEnded = false;
  bool decoderDrained = false;
  uint32_t decodedCount = 0;
  // Timing: frame n is due at start + (n - 1) frames.
  OSTime start = 0;
  OSTime pausedAt = 0;
  bool paused = false;
  // A close asked for during one of the movie's own reads waits for the outermost to return.
  int busy = 0;
  bool closePending = false;
  BinkSound* sound = nullptr;
};

inline BinkHost* BinkHostOf(HBINK bink) {
  return bink != nullptr ? bink->host : nullptr;
}

// Ticks from the first frame to frame n.
OSTime BinkFrameTicks(const BinkHost* h, uint32_t frame);
// Frees everything of the movie (the handle too).
void BinkDestroy(BinkHost* h);

// ---- sound (BinkSound.cpp)
// Starts the movie's sound when it has a sound stream, a sound system was set and the mixer is
// open; otherwise the movie plays silent.
void BinkSoundOpen(BinkHost* h);
void BinkSoundClose(BinkHost* h);
// A packet of the sound stream, met while reading video.
void BinkSoundPacket(BinkHost* h, const AVPacket* packet);
// Tops the ring up from the queue (main thread).
void BinkSoundService(BinkHost* h);
void BinkSoundPause(BinkHost* h, bool pause);
// Drops queued sound (a jump in the movie).
void BinkSoundFlush(BinkHost* h);
