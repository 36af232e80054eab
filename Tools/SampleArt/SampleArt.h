// The sample match's art, made by code: the field, the ball, the scoring gates, the sky dome and a
// box-limbed figure with its skeleton, levels of detail and keyed motions; the textures they name;
// a whistle and a ball strike. Each is asked for by name so mkdisc's manifest can reach it; an
// unknown name throws std::invalid_argument naming it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrRig.h"
#include "Tools/MbrWriter/MbrScene.h"

// Rows of r, g, b, a bytes.
struct SampleArtImage {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
};
// "field" (mown stripes, the boundary, the halfway line and centre circle), "ball", "gate", "sky"
// (a vertical gradient, zenith at the top), "kitHome", "kitAway" (shirt colours with a band),
// "kitOfficial" (black with a yellow band), "bevel" (the menu skins' tile: a rim, a light bevel
// and a grey centre).
SampleArtImage SampleArtTexture(const std::string& name);

// The field: cells x cells quads of cellSize on y = 0 facing up, centred on the origin, the
// "field" texture stretched once over the whole; split into sections x sections atomics (each its
// own bounding sphere, so a visibility set can list them apart) when sections is over 1.
MbrRwClump SampleArtField(int32_t cells, float cellSize, int32_t sections = 1);
// A ball of radius 0.5 centred on the origin, textured "ball".
MbrRwClump SampleArtBall();
// A gate: two posts 3 apart along x and a crossbar 2 high, standing on y = 0, textured "gate".
MbrRwClump SampleArtGate();
// A dome of radius 400 seen from inside, textured "sky", unlit (prelit white).
MbrRwClump SampleArtSky();

// The figure's skeleton, in hierarchy order: hips (the root, 1 above the ground), chest, head,
// the arms from the chest and the legs from the hips; ids 1 to 7; the arms and legs mirror
// each other.
MbrRigIo SampleArtFigureRig(uint32_t guid);
// The figure skinned to that skeleton, each limb a box bound wholly to its bone, textured with the
// kit, in one atomic of three levels: every limb, then the limbs without the head's detail, then
// one box per half of the body.
MbrRwClump SampleArtFigure(const std::string& kit);
// Motions of the figure's skeleton, looping: "idle" (breathing, 2 s), "run" (arms and legs
// swinging, 0.6 s) and "strike" (the right leg drawn back and swung through, 0.8 s).
MbrData SampleArtMotion(const std::string& name);

// Mono 16-bit samples at `rate`: "whistle" (a warbling 2.6 kHz pea whistle, 0.6 s) and "strike"
// (a short thud of falling pitch with a noise burst, 0.15 s). Deterministic: the noise is seeded.
std::vector<int16_t> SampleArtSound(const std::string& name, uint32_t rate);

// The card's banner (96 x 32) then its icon (32 x 32), each texel two big-endian bytes of the
// console's 5-5-5 colour (top bit set) or 4-4-4 with 3 bits of alpha: a ball on the field under
// the title band, and the ball alone.
std::vector<uint8_t> SampleArtCardIcon();

// The clump of a name mkdisc's manifest gives as a fixture ("sampleField", "sampleBall",
// "sampleGate", "sampleSky", "sampleFigureHome", "sampleFigureAway", "sampleFigureOfficial"); false
// for any other name.
bool SampleArtClumpNamed(const std::string& name, MbrRwClump* out);
