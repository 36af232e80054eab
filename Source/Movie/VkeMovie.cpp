// The Movie module's script globals.
#include "Source/Movie/Movie.h"
#include "Source/Movie/MovieLocal.h"
#include "Source/Script/ScriptCallIn.h"

// Lets scripts control movies by identifier, looking the member up afresh on each call so that no
// pointer is held between calls. Pause and resume need an open video, while the loop flag can be
// changed on a stopped movie too.
void VkeMoviePlay(uint32_t guid) {
  if (MovieRec_* m = MovieGet(guid)) MoviePlay(m);
}

void VkeMovieStop(uint32_t guid) {
  if (MovieRec_* m = MovieGet(guid)) MovieStop(m);
}

void VkeMoviePause(uint32_t guid) {
  MovieRec_* m = MovieGet(guid);
  if (m == nullptr || m->binkPtr == nullptr) return;
  MovieSysPause(m->binkPtr, true);
  // While this is set MovieRender neither decodes nor draws, and MoviePlay pauses the video again
  // when it reopens it at a restore frame.
  m->isPaused = 1;
}

void VkeMovieResume(uint32_t guid) {
  MovieRec_* m = MovieGet(guid);
  if (m == nullptr || m->binkPtr == nullptr) return;
  MovieSysPause(m->binkPtr, false);
  m->isPaused = 0;
}

void VkeMovieLoopEnable(uint32_t guid) {
  if (MovieRec_* m = MovieGet(guid)) m->isLooped = 1;
}

void VkeMovieLoopDisable(uint32_t guid) {
  if (MovieRec_* m = MovieGet(guid)) m->isLooped = 0;
}

void VkeMovieRender(uint32_t guid) {
  if (MovieRec_* m = MovieGet(guid)) MovieRender(m);
}

bool VkeMoviePlayDoneCheck(uint32_t guid) {
  MovieRec_* m = MovieGet(guid);
  if (m == nullptr || m->binkPtr == nullptr) return false;
  // Without looping, MovieRefresh stops advancing at the last frame, so this stays true until the
  // video is closed; a looped movie passes through it.
  return MovieSysFrameNum(m->binkPtr) == MovieSysFrames(m->binkPtr);
}

void VkiMovieModuleRegister() {
  VkiScriptCallInReg(VkeMoviePlay, "VkgMoviePlay", "g");
  VkiScriptCallInReg(VkeMovieStop, "VkgMovieStop", "g");
  VkiScriptCallInReg(VkeMoviePause, "VkgMoviePause", "g");
  VkiScriptCallInReg(VkeMovieResume, "VkgMovieResume", "g");
  VkiScriptCallInReg(VkeMovieLoopEnable, "VkgMovieLoopEnable", "g");
  VkiScriptCallInReg(VkeMovieLoopDisable, "VkgMovieLoopDisable", "g");
  VkiScriptCallInReg(VkeMovieRender, "VkgMovieRender", "g");
  VkiScriptCallInReg(VkeMoviePlayDoneCheck, "VkgMoviePlayDoneCheck", "g>?");
}
