// The game's main function, frame loop and its own record.
#pragma once

#include "Platform/Rw/RwTypes.h"
#include "Source/Common/VkeTypes.h"

constexpr int KIV_BALL_TRAIL_QTY = 4;
constexpr int KIV_BALL_TRAIL_POS_QTY = 10;

struct KivMainBallTrailRec_ {
  RwV3d posArr[KIV_BALL_TRAIL_POS_QTY];  // the ball's recent positions, newest first
  uint32_t guidBallTrail;                // the trail's particle emitter; 0 = unbound
  int32_t usedCnt;                       // particles the last position step placed
};

struct KivMainRec_ {
  KivMainBallTrailRec_ ballTrailArr[KIV_BALL_TRAIL_QTY];
};

extern KivMainRec_ kivMainRec;

void MainEntry();
void MainBoot();
// One frame of the game's loop.
void MainFrame();
// Registers the game's ball-trail globals.
void MainBallTrailBoot();

// The three mode-1 refreshes of a frame; tests swap in counting ones (null restores).
struct MainFrameOps_ {
  void (*clockRefresh)();
  void (*worldRefresh)();
  void (*eventRefresh)();
};
void MainFrameOpsSet(const MainFrameOps_* ops);
