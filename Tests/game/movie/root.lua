-- The root member: the audio engine opened and the movie started.
t0001 = { 1, "root" }

VkgAudioEngineInit()
VkgMoviePlay(32)
