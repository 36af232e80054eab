// Writers of the renderer's scene chunks: clumps (0x10), lone atomics (0x14), lights (0x12) and
// animations (0x1B), in the little-endian 3.7 layouts the renderer stand-in reads, and the scene
// fixtures built from them (a cube, a three-bone skinned arm, a ground plane, a three-level atomic
// and an arm animation).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrWriter.h"

struct MbrRwFrame {
  std::array<float, 12> matrix = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};  // right, up, at, pos
  int32_t parent = -1;  // must come before the frame; only frame 0 is a root
  int32_t nodeId = -1;  // -1: no hierarchy chunk
  // On the frame that roots a hierarchy: its flags, key-frame size and nodes {id, push/pop flags}.
  bool hierarchy = false;
  int32_t hierarchyFlags = 0;
  int32_t keyFrameSize = 36;
  std::vector<std::pair<int32_t, int32_t>> nodes;
};

struct MbrRwMaterial {
  RwRGBA color = {255, 255, 255, 255};
  std::string texture;  // empty: untextured
  std::string mask;
  uint32_t filterAddressing = 0x1102;
  float ambient = 1, specular = 1, diffuse = 1;
  int32_t effects = 0;  // material effects type 0-6; dual slots use the fields below
  int32_t dualSrc = 2, dualDst = 2;
  std::string dualTexture;
};

// Front faces run clockwise seen from outside, as the rasterizer takes them.
struct MbrRwTriangle {
  uint16_t v0, v1, v2, material;
};

struct MbrRwSkin {
  int32_t bones = 0;
  std::vector<std::array<uint8_t, 4>> indices;  // per vertex
  std::vector<std::array<float, 4>> weights;
  std::vector<std::array<float, 16>> skinToBone;  // per bone: right, up, at, pos rows with w
  bool oldLayout = false;                         // no used bones, 0xDEADDEAD before each matrix
  bool splitData = false;                         // one mesh of split data after the matrices
};

struct MbrRwUserData {
  std::string name;
  std::vector<int32_t> ints;
};

struct MbrRwGeometry {
  uint32_t flags = 0x72;      // positions, normals, light, modulate
  int32_t texSetsField = -1;  // the 0x00FF0000 count (-1: the number of uv sets; 0 leaves it to the flags)
  std::vector<RwV3d> positions;
  std::vector<RwV3d> normals;  // empty: none
  std::vector<RwRGBA> prelit;  // written when the flags ask for it
  std::vector<std::vector<std::array<float, 2>>> uvSets;
  std::vector<MbrRwTriangle> triangles;
  std::array<float, 4> sphere = {0, 0, 0, 0};
  std::vector<int32_t> materialEntries;  // -1 a new material, k the same as entry k
  std::vector<MbrRwMaterial> materials;  // one per -1 entry
  bool hasSkin = false;
  MbrRwSkin skin;
  std::vector<MbrRwUserData> userData;
};

struct MbrRwAtomic {
  int32_t frame = 0;
  int32_t geometry = 0;
  uint32_t flags = 5;  // collision test and render
  bool matfx = false;
  std::vector<int32_t> lodLevels;  // geometry indices, -1 empty; none: no level-of-detail chunk
  int32_t teamNode = -1;           // the bone a team element follows (chunk 0x124); -1: no chunk
};

struct MbrRwLight {
  int32_t frame = 0;
  uint16_t type = 1;
  uint16_t flags = 1;
  float radius = 0;
  float red = 1, green = 1, blue = 1;
};

struct MbrRwClump {
  std::vector<MbrRwFrame> frames = {MbrRwFrame{}};
  std::vector<MbrRwGeometry> geometries;
  std::vector<MbrRwAtomic> atomics;
  std::vector<MbrRwLight> lights;
};

MbrRwChunk MbrRwGeometryChunk(const MbrRwGeometry& g);
MbrRwChunk MbrRwTextureChunk(const std::string& name, const std::string& mask, uint32_t filterAddressing);
// The whole chunk, 12-byte header included.
MbrData MbrRwClumpChunk(const MbrRwClump& clump);
// A lone atomic: Struct, its geometry nested, Extension.
MbrData MbrRwAtomicChunk(const MbrRwGeometry& geometry, const MbrRwAtomic& atomic);

struct MbrRwKey {
  float time;
  std::array<float, 4> q;  // x, y, z, w
  std::array<float, 3> t;
};
// keys[node] in time order, the first at 0 and the last at duration. Written in playback order:
// sorted by the time of each key's previous key, then by node.
MbrData MbrRwAnimationChunk(float duration, const std::vector<std::vector<MbrRwKey>>& keys,
                            int32_t scheme = 1);

// ===================== Fixtures

// A cube from -1 to 1, four vertices per face with outward normals, texture coordinates and one
// textured material (untextured for an empty name).
MbrRwGeometry MbrRwCubeGeometry(const std::string& texture, RwRGBA color = {255, 255, 255, 255});
MbrRwClump MbrRwCube(const std::string& texture);
// Three bones along +x (joints at x = 2 and 4) and a square tube from x = 0 to 6 skinned to them,
// half and half at the joints. Frames: 0 the clump root, 1-3 the bones (ids 1-3, the hierarchy on
// frame 1); the atomic sits on frame 0.
MbrRwClump MbrRwArm();
// The arm bent at both joints by 45 degrees about z over one second (two keys per node).
MbrData MbrRwArmAnimation();
// An n x n grid of unit quads on y = 0 facing up, centred on the origin.
MbrRwClump MbrRwGround(int32_t n, const std::string& texture);
// One atomic with three levels: cubes of red, green and blue (geometries 0, 1, 2).
MbrRwClump MbrRwLodAtomic();
