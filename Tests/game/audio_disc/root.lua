-- Opens the audio engine and plays the 1 kHz tone flat, at full volume, its own pitch, hard left.
t0001 = { 1, "root" }

VkgAudioEngineInit()
flatPlay = VkgAudioSoundPlay(2, 1.0, 0.0, -1.0)
