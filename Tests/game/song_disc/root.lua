-- Opens the audio engine and starts the song on slot 0.
t0001 = { 1, "root" }

VkgAudioEngineInit()
VkgAudioSongPlay(0, 2)
