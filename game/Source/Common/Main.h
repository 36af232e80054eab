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
// Registers the game's ball-trail globals (MainBallTrail.cpp).
void MainBallTrailBoot();

// The ball trail: its slot of an emitter (lowest first; -1 for 0 or an emitter of no slot), the
// three callbacks it gives its emitters and the globals' bodies.
struct VkeParticlePosCbRec_;
struct VkeParticleClrCbRec_;
struct VkeParticleSizeCbRec_;
int32_t MainBallTrailElemIndexGet(uint32_t guid);
void MainBallTrailCbPosEvolve(VkeParticlePosCbRec_* rec);
void MainBallTrailCbClrEvolve(VkeParticleClrCbRec_* rec);
void MainBallTrailCbSizeEvolve(VkeParticleSizeCbRec_* rec);
void VkgKivMainBallTrailInit(uint32_t slot, uint32_t guid);
void VkgKivMainBallTrailEvolve(uint32_t slot, const RwV3d* pos);
void VkgKivMainBallTrailSync(uint32_t slot);

// The three mode-1 refreshes of a frame; tests swap in counting ones (null restores).
struct MainFrameOps_ {
  void (*clockRefresh)();
  void (*worldRefresh)();
  void (*eventRefresh)();
};
void MainFrameOpsSet(const MainFrameOps_* ops);
