// Writes the movie disc's movie: 30 frames of 64 x 48 colour bars exact in 565 (rolled one bar a
// frame) at 30 frames a second, with a 1 kHz tone, lossless video and PCM sound in Matroska.
#include <cstdio>
#include <string>

#include "Tools/MbrWriter/MbrMovie.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: GameMovieMake OUT.mkv\n");
    return 2;
  }
  MbrMovieSpec spec;
  spec.frames = 30;
  std::string why;
  if (!MbrMovieWrite(argv[1], spec, &why)) {
    std::fprintf(stderr, "GameMovieMake: %s\n", why.c_str());
    return 1;
  }
  return 0;
}
