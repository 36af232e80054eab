// Sounds the user interface plays, and a test trace of them while the audio module does not
// define its play.
#pragma once

#include <cstdint>

// A flat play of a sound member; the play id, or -1.
int32_t VkeAudioSoundPlay(uint32_t guid, float volume, float pitch, float pan);

using UiExternSoundTraceFn = void (*)(uint32_t guid, float volume, float pitch, float pan);
// Install the trace the stand-in play reports to (null: none); the previous one is returned.
UiExternSoundTraceFn UiExternSoundTraceSet(UiExternSoundTraceFn fn);
