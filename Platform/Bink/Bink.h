// Movie codec stand-in: the kit's calls over FFmpeg's libraries. Files are probed from their
// content (any container and codec FFmpeg decodes) and read through the disc stand-in in files of
// their own, so the disc's injected faults and its error callback reach a playing movie.
#pragma once

#include <cstdint>

struct BinkHost;

struct BINK {
  uint32_t Width;
  uint32_t Height;
  uint32_t Frames;
  uint32_t FrameNum;  // the frame BinkDoFrame decodes next, from 1
  uint32_t FrameRate;
  uint32_t FrameRateDiv;  // frames per second = FrameRate / FrameRateDiv
  BinkHost* host;
};
using HBINK = BINK*;

constexpr uint32_t BINKNOFRAMEBUFFERS = 0x80000;  // open flag: the caller copies frames out

// Surface types of BinkCopyToBuffer (16-bit texels are big-endian words, as rasters keep them).
constexpr uint32_t BINKSURFACE24 = 1;    // bytes r, g, b
constexpr uint32_t BINKSURFACE32 = 3;    // bytes r, g, b, a (a 255)
constexpr uint32_t BINKSURFACE4444 = 7;  // a in bits 12-15 (15), then r, g, b
constexpr uint32_t BINKSURFACE5551 = 8;  // bit 15 set, then 5 bits each of r, g, b
constexpr uint32_t BINKSURFACE555 = 9;   // bit 15 clear, then 5 bits each of r, g, b
constexpr uint32_t BINKSURFACE565 = 10;
constexpr uint32_t BINKSURFACELUM8 = 0x20000;  // one byte of luminance
constexpr uint32_t BINKSURFACEMASK = 0x7FFFFFFF;
constexpr uint32_t BINKCOPYALL = 0x80000000;  // copy the whole frame, not just what changed

// The sound output: the open function is only a value naming the mixer; the parameter points at
// the allocator pair the movie's sound ring is taken from.
struct BinkAramAllocators {
  uint32_t (*alloc)(uint32_t size);  // an audio-memory address, 0 when none is free
  void (*free)(uint32_t addr);
};
using BinkSoundSystemOpen = int32_t (*)(uintptr_t param);
int32_t BinkOpenAX(uintptr_t param);
// Kept for the movies opened after it; non-zero on success, mixer open or not.
int32_t BinkSetSoundSystem(BinkSoundSystemOpen open, uintptr_t param);

// Null (and one logged error naming the path) for a missing, empty or damaged file or one without
// a video stream.
HBINK BinkOpen(const char* path, uint32_t flags);
// Closes and frees everything of the movie. Called from inside one of its own reads (a disc-error
// script), it takes effect once that read has returned.
void BinkClose(HBINK bink);
// Non-zero while the next frame is not yet due on the OS time base, and while paused.
int32_t BinkWait(HBINK bink);
// Decodes frame FrameNum; non-zero on a decode error or short read (the movie stays usable).
int32_t BinkDoFrame(HBINK bink);
// Writes the last decoded frame into dst within pitch x rows; 0 on success.
int32_t BinkCopyToBuffer(HBINK bink, void* dst, int32_t pitch, uint32_t rows, uint32_t x, uint32_t y,
                         uint32_t flags);
// FrameNum + 1, back to 1 after the last frame.
void BinkNextFrame(HBINK bink);
// Decodes from the key frame at or before frame up to it; FrameNum is then frame.
void BinkGoto(HBINK bink, uint32_t frame, int32_t flags);
// 1 pauses the timer and the sound, 0 resumes; returns the state now in force.
int32_t BinkPause(HBINK bink, int32_t pause);

// ---- host side of the stand-in ----
// Movies open now (tests check that every open is closed).
int BinkHostOpenCount();
// Frames the movie decoded since it opened (each BinkDoFrame and each frame BinkGoto decodes).
uint32_t BinkHostDecodedCount(HBINK bink);
