// Record writer of collision meshes (module 26): the 49-byte head and, for a triangle mesh, its
// vertices, triangles, node triangle list and quantized box tree.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "Tools/MbrWriter/MbrWriter.h"

struct MbrProbeNode {
  uint8_t flag = 0;  // bits 0-5 a leaf's triangle count; 0x40 left child, 0x80 right child
  std::array<uint8_t, 3> ext{};
  std::array<int16_t, 3> center{};
  uint16_t left = 0;  // a leaf: its first entry in the node triangle list
  uint16_t right = 0;
};

struct MbrProbeMesh {
  uint8_t type = 1;  // 1 triangle mesh, anything else box only
  uint32_t guid = 0;
  int32_t rttiId = -1;
  RwV3d center{};
  RwV3d extent{};
  std::vector<RwV3d> vertices;
  std::vector<std::array<uint16_t, 3>> triangles;
  std::vector<uint16_t> nodeTris;
  std::vector<MbrProbeNode> nodes;
  // The counts the head states; -1 states the array's size. Anything else writes a record whose
  // head and arrays disagree, on purpose.
  int32_t vertCnt = -1, triCnt = -1, nodeTriCnt = -1, nodeCnt = -1;
};

// A mesh the writer cannot encode; the message names the member.
struct MbrProbeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr uint32_t kMbrProbeLeafMax = 63;

// The box of the vertices as centre and half sizes.
void MbrProbeBoundsCompute(MbrProbeMesh& mesh);
// Builds nodeTris and nodes from the triangles under center and extent: leaves of at most
// leafSize (1 to 63) triangles, each node's box encoded against its parent's decoded box (whole-unit
// centre offsets, half sizes in (ext + 1)/255 of the parent's) and checked to enclose its triangles
// as the engine decodes it. Throws MbrProbeError when that cannot be met or an index overflows.
void MbrProbeTreeBuild(MbrProbeMesh& mesh, uint32_t leafSize = 8);
// The engine's decoding of a node's box from its parent's.
void MbrProbeNodeDecode(const MbrProbeNode& node, const RwV3d& parentCenter, const RwV3d& parentHalf,
                        RwV3d* center, RwV3d* half);
// Appends the record as it stands (type 1: the four arrays after the head).
void MbrProbeRecord(MbrMember& m, const MbrProbeMesh& mesh);
