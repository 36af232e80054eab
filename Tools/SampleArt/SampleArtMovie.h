// The sample's intro movie, drawn by code and encoded with FFmpeg's own encoders.
#pragma once

#include <string>

#include "Tools/MbrWriter/MbrMovie.h"

// "intro": 45 frames of 80 x 60 at 30 a second (a ball rolling over the field under a title band,
// the band's stripes filling in from the left) with a soft 523 Hz tone. Throws
// std::invalid_argument for any other name.
MbrMovieSpec SampleArtMovie(const std::string& name);
