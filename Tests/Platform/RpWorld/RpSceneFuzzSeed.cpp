// Scene fuzz seeds: every fixture clump, the arm with each skin layout, a lone atomic, animations.
#include "Tests/Platform/RpWorld/RpSceneFuzzSeed.h"

#include <algorithm>

#include "Tools/MbrWriter/MbrScene.h"

namespace {

// Builds the starting inputs for the scene fuzz target and makes random edits to them. Each seed
// is a reader byte followed by a chunk; the byte has to match the target's choice of 0 for a
// clump, 1 for an atomic and 2 for an animation.
std::vector<uint8_t> With(uint8_t reader, const MbrData& chunk) {
  // Sized first: growing a one-byte vector by the insert trips the release build's bounds warning.
  std::vector<uint8_t> out(chunk.size() + 1);
  out[0] = reader;
  std::copy(chunk.begin(), chunk.end(), out.begin() + 1);
  return out;
}

}  // namespace

std::vector<std::vector<uint8_t>> RpFuzzSeeds() {
  MbrRwClump oldSkin = MbrRwArm(), split = MbrRwArm(), fx = MbrRwCube("t");
  oldSkin.geometries[0].skin.oldLayout = true;
  split.geometries[0].skin.splitData = true;
  fx.geometries[0].materials[0].effects = 6;
  fx.geometries[0].materials[0].dualTexture = "d";
  fx.geometries[0].userData = {{"alpha", {1}}};
  fx.lights = {MbrRwLight{0, 0x80, 1, 5, 1, 1, 1}};
  return {With(0, MbrRwClumpChunk(MbrRwArm())),
          With(0, MbrRwClumpChunk(oldSkin)),
          With(0, MbrRwClumpChunk(split)),
          With(0, MbrRwClumpChunk(fx)),
          With(0, MbrRwClumpChunk(MbrRwLodAtomic())),
          With(0, MbrRwClumpChunk(MbrRwGround(2, ""))),
          With(1, MbrRwAtomicChunk(MbrRwCubeGeometry(""), MbrRwAtomic{})),
          With(2, MbrRwArmAnimation())};
}

void RpFuzzMutate(std::vector<uint8_t>* input, std::mt19937* rng) {
  std::vector<uint8_t>& v = *input;
  int edits = 1 + int((*rng)() % 4);
  // Stops once only the reader byte is left, which also keeps the modulo below from dividing by
  // zero.
  for (int e = 0; e < edits && v.size() > 1; ++e) {
    // Starts at 1, so the reader byte is never changed: with 5 bytes the position is 1 to 4. A cut
    // there still leaves at least one byte.
    size_t at = 1 + (*rng)() % (v.size() - 1);
    switch ((*rng)() % 4) {
      case 0:
        v[at] = uint8_t((*rng)());
        break;
      case 1:
        v[at] ^= uint8_t(1u << ((*rng)() % 8));
        break;
      case 2:
        v.resize(at);
        break;
      default:
        v.insert(v.begin() + long(at), uint8_t((*rng)()));
    }
  }
}
