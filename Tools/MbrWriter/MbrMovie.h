// Record writer of movies (module 22), and test movies made with FFmpeg's own encoders: lossless
// RGB video (FFV1) and 16-bit PCM sound in Matroska, so every decoded texel is known.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Tools/MbrWriter/MbrWriter.h"

struct MbrMovieIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
};

// The 8-byte record.
void MbrMovieRecord(MbrMember& m, const MbrMovieIo& io);

enum MbrMovieVideo_ {
  MBR_MOVIE_FFV1,     // the default: small files
  MBR_MOVIE_FFVHUFF,  // Huffman-coded, larger and quicker to decode
};

struct MbrMovieSpec {
  MbrMovieVideo_ video = MBR_MOVIE_FFV1;
  bool withVideo = true;  // false: the sound stream alone, for the frames' time
  int width = 64;
  int height = 48;
  int frames = 4;
  int fps = 30;
  int keyEvery = 1;   // a key frame every this many frames
  int toneHz = 1000;  // 0: no sound stream
  int sampleRate = 32000;
  int channels = 1;
  float toneLevel = 0.5f;  // of full scale
  // The colour of texel (x, y) of frame f (from 0); null: colour bars exact in 565, shifted by one
  // bar each frame.
  std::function<RwRGBA(int f, int x, int y)> pixel;
};

// The default picture: eight vertical bars of 565-exact colours, rolled left by f bars.
RwRGBA MbrMovieBar(int f, int x, int width);
// False with the reason in *why.
bool MbrMovieWrite(const std::string& path, const MbrMovieSpec& spec, std::string* why);
