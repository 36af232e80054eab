-- Opens the audio engine, starts the song on slot 0 and opens the stream file.
t0001 = { 1, "root" }

VkgAudioEngineInit()
VkgAudioSongPlay(0, 2)
VkgAudioStreamActiveOpen(3)
