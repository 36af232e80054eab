// Scene chunk writers: clump, frame list, geometry, material, texture, skin, user data,
// material effects, level of detail, light, lone atomic and animation.
#include "Tools/MbrWriter/MbrScene.h"

#include <algorithm>

namespace {

// Turns plain scene descriptions into nested renderer chunks. Each helper returns a finished chunk
// that its caller nests, so a scene is built from the inside out, and the public functions at the
// end return the bytes of a clump, a lone atomic or an animation. Where a chunk has both, its
// structure chunk with the fixed fields comes first and its extension last. Counts and presence
// flags are written before the data they announce, so the two must be changed together.
constexpr uint32_t kStruct = 0x01, kString = 0x02, kExtension = 0x03, kTexture = 0x06, kMaterial = 0x07;
constexpr uint32_t kMatList = 0x08, kFrameList = 0x0E, kGeometry = 0x0F, kClump = 0x10, kLight = 0x12;
constexpr uint32_t kAtomic = 0x14, kAnimation = 0x1B, kGeometryList = 0x1A, kLod = 0x112, kSkin = 0x116;
constexpr uint32_t kHAnim = 0x11E, kUserData = 0x11F, kMatFx = 0x120, kTeamNode = 0x124;

MbrRwChunk String(const std::string& text) {
  MbrRwChunk c(kString);
  c.Append(text.data(), text.size());
  // At least one zero is always added, then more up to a multiple of 4: "abc" takes 4 bytes,
  // "abcd" takes 8 and an empty text takes 4.
  for (size_t n = text.size(); n == text.size() || n % 4 != 0; ++n) c.U8(0);
  return c;
}

MbrRwChunk Struct() {
  return MbrRwChunk(kStruct);
}

void Floats(MbrRwChunk& c, const float* f, size_t n) {
  for (size_t i = 0; i < n; ++i) c.F32(f[i]);
}

MbrRwChunk FrameExtension(const MbrRwFrame& f) {
  MbrRwChunk ext(kExtension);
  // A frame with neither a node id nor a hierarchy still returns an extension, an empty one, so
  // the frame list keeps one per frame.
  if (f.nodeId < 0 && !f.hierarchy) return ext;
  MbrRwChunk h(kHAnim);
  // Only a frame that holds the hierarchy states a node count above 0 and goes on with the flags,
  // the key frame size and the node table.
  h.S32(0x100).S32(f.nodeId).S32(f.hierarchy ? int32_t(f.nodes.size()) : 0);
  if (f.hierarchy) {
    h.S32(f.hierarchyFlags).S32(f.keyFrameSize);
    for (size_t i = 0; i < f.nodes.size(); ++i)
      h.S32(f.nodes[i].first).S32(int32_t(i)).S32(f.nodes[i].second);
  }
  return ext.Child(h);
}

MbrRwChunk FrameList(const std::vector<MbrRwFrame>& frames) {
  MbrRwChunk s = Struct();
  s.S32(int32_t(frames.size()));
  for (const MbrRwFrame& f : frames) {
    Floats(s, f.matrix.data(), 12);
    s.S32(f.parent).U32(0);
  }
  MbrRwChunk list(kFrameList);
  list.Child(s);
  // The extensions follow the structure in frame order; position is all that ties one to its
  // frame.
  for (const MbrRwFrame& f : frames) list.Child(FrameExtension(f));
  return list;
}

void OptionalTexture(MbrRwChunk& c, const std::string& name) {
  // The flag tells a reader whether a whole texture chunk follows inside the effect data.
  c.S32(name.empty() ? 0 : 1);
  if (!name.empty()) c.Child(MbrRwTextureChunk(name, "", 0x1102));
}

// Slot pairs of the effect types; 6 is a UV transform then a dual slot.
MbrRwChunk MatFx(const MbrRwMaterial& m) {
  // The effect type indexes this table unchecked, so it must be 0 to 6.
  static const int32_t kSlots[7][2] = {{0, 0}, {1, 0}, {2, 0}, {1, 2}, {4, 0}, {5, 0}, {5, 4}};
  MbrRwChunk c(kMatFx);
  c.S32(m.effects);
  // Two slots are always written. Type 3 gives slots 1 and 2, type 4 gives slot 4 and an empty
  // slot 0; slots 0 and 5 consist of their number alone.
  for (int32_t slot : kSlots[m.effects]) {
    c.S32(slot);
    if (slot == 1) {
      c.F32(1.0f);
      OptionalTexture(c, "");
      OptionalTexture(c, "");
    } else if (slot == 2) {
      c.F32(1.0f).S32(0);
      OptionalTexture(c, "");
    } else if (slot == 4) {
      // Only the dual slot takes values from the material; slots 1 and 2 get a fixed 1.0 and no
      // textures.
      c.S32(m.dualSrc).S32(m.dualDst);
      OptionalTexture(c, m.dualTexture);
    }
  }
  return c;
}

MbrRwChunk Material(const MbrRwMaterial& m) {
  MbrRwChunk s = Struct();
  s.S32(0).U8(m.color.red).U8(m.color.green).U8(m.color.blue).U8(m.color.alpha);
  // The texture flag and the texture chunk added below depend on the same test and must stay in
  // step.
  s.S32(0).S32(m.texture.empty() ? 0 : 1).F32(m.ambient).F32(m.specular).F32(m.diffuse);
  MbrRwChunk c(kMaterial);
  c.Child(s);
  if (!m.texture.empty()) c.Child(MbrRwTextureChunk(m.texture, m.mask, m.filterAddressing));
  MbrRwChunk ext(kExtension);
  if (m.effects != 0) ext.Child(MatFx(m));
  return c.Child(ext);
}

MbrRwChunk MaterialList(const MbrRwGeometry& g) {
  MbrRwChunk s = Struct();
  // This states the number of entries, which may differ from the number of material chunks that
  // follow.
  s.S32(int32_t(g.materialEntries.size()));
  for (int32_t e : g.materialEntries) s.S32(e);
  MbrRwChunk c(kMatList);
  c.Child(s);
  for (const MbrRwMaterial& m : g.materials) c.Child(Material(m));
  return c;
}

MbrRwChunk Skin(const MbrRwSkin& k) {
  MbrRwChunk c(kSkin);
  // The old layout states 0 used bones and so has no bone list. The other layout lists every bone:
  // 3 bones give the bytes 3, 3, 4, 0, then 0, 1, 2.
  uint8_t used = k.oldLayout ? 0 : uint8_t(k.bones);
  c.U8(uint8_t(k.bones)).U8(used).U8(4).U8(0);
  for (uint8_t b = 0; b < used; ++b) c.U8(b);
  for (const auto& i : k.indices) c.U8(i[0]).U8(i[1]).U8(i[2]).U8(i[3]);
  for (const auto& w : k.weights) Floats(c, w.data(), 4);
  for (const auto& m : k.skinToBone) {
    // In the old layout an extra word stands before each matrix.
    if (k.oldLayout) c.U32(0xDEADDEADu);
    Floats(c, m.data(), 16);
  }
  // The old layout ends with the matrices; the split fields below belong to the newer one.
  if (k.oldLayout) return c;
  c.S32(0).S32(k.splitData ? 1 : 0).S32(k.splitData ? 1 : 0);
  if (k.splitData) {
    // Each bone is mapped to itself, so the split data leaves the numbering as it was.
    for (int32_t b = 0; b < k.bones; ++b) c.U8(uint8_t(b));
    c.U8(0).U8(uint8_t(k.bones)).U8(0).U8(uint8_t(k.bones));
  }
  return c;
}

MbrRwChunk UserData(const std::vector<MbrRwUserData>& arrays) {
  MbrRwChunk c(kUserData);
  c.S32(int32_t(arrays.size()));
  for (const MbrRwUserData& a : arrays) {
    // The length includes the terminating zero: "ab" is stored as 3 and then 3 bytes.
    c.S32(int32_t(a.name.size() + 1)).Append(a.name.c_str(), a.name.size() + 1);
    c.U32(1).S32(int32_t(a.ints.size()));
    for (int32_t v : a.ints) c.S32(v);
  }
  return c;
}

MbrRwChunk GeometryStruct(const MbrRwGeometry& g) {
  MbrRwChunk s = Struct();
  // A texSetsField of 0 or more changes only the stated count; all the UV sets are still written.
  uint32_t sets = g.texSetsField < 0 ? uint32_t(g.uvSets.size()) : uint32_t(g.texSetsField);
  // The set count goes above the low 16 flag bits: flags 0x74 with 2 sets give 0x00020074.
  s.U32(g.flags | sets << 16).S32(int32_t(g.triangles.size())).S32(int32_t(g.positions.size())).S32(1);
  // The flag bit alone decides here: colours given without it are left out.
  if (g.flags & 0x08) {
    for (const RwRGBA& c : g.prelit) s.U8(c.red).U8(c.green).U8(c.blue).U8(c.alpha);
  }
  for (const auto& set : g.uvSets) {
    for (const auto& uv : set) s.F32(uv[0]).F32(uv[1]);
  }
  // The stored order is v1, v0, material, v2, not the order of the corner numbers.
  for (const MbrRwTriangle& t : g.triangles) s.U16(t.v1).U16(t.v0).U16(t.material).U16(t.v2);
  Floats(s, g.sphere.data(), 4);
  s.S32(1).S32(g.normals.empty() ? 0 : 1);
  for (const RwV3d& p : g.positions) s.F32(p.x).F32(p.y).F32(p.z);
  for (const RwV3d& n : g.normals) s.F32(n.x).F32(n.y).F32(n.z);
  return s;
}

MbrRwChunk AtomicChunk(const MbrRwAtomic& a, const MbrRwGeometry* nested) {
  MbrRwChunk s = Struct();
  s.S32(a.frame).S32(a.geometry).U32(a.flags).U32(0);
  MbrRwChunk c(kAtomic);
  c.Child(s);
  // A lone atomic carries its geometry inside it; one in a clump passes null here and refers to
  // the clump's geometry list by index.
  if (nested != nullptr) c.Child(MbrRwGeometryChunk(*nested));
  MbrRwChunk ext(kExtension);
  if (!a.lodLevels.empty()) {
    MbrRwChunk lod(kLod);
    lod.S32(int32_t(a.lodLevels.size()));
    for (int32_t l : a.lodLevels) lod.S32(l);
    ext.Child(lod);
  }
  if (a.matfx) ext.Child(MbrRwChunk(kMatFx).S32(1));
  if (a.teamNode >= 0) ext.Child(MbrRwChunk(kTeamNode).S32(a.teamNode));
  return c.Child(ext);
}

MbrRwChunk LightChunk(const MbrRwLight& l) {
  MbrRwChunk s = Struct();
  s.F32(l.radius).F32(l.red).F32(l.green).F32(l.blue).F32(1.0f).U16(l.flags).U16(l.type);
  return MbrRwChunk(kLight).Child(s).Child(MbrRwChunk(kExtension));
}

}  // namespace

MbrRwChunk MbrRwTextureChunk(const std::string& name, const std::string& mask, uint32_t filterAddressing) {
  MbrRwChunk s = Struct();
  s.U32(filterAddressing);
  return MbrRwChunk(kTexture).Child(s).Child(String(name)).Child(String(mask)).Child(MbrRwChunk(kExtension));
}

MbrRwChunk MbrRwGeometryChunk(const MbrRwGeometry& g) {
  MbrRwChunk ext(kExtension);
  // The extension is written even when there is neither a skin nor user data to put in it.
  if (g.hasSkin) ext.Child(Skin(g.skin));
  if (!g.userData.empty()) ext.Child(UserData(g.userData));
  return MbrRwChunk(kGeometry).Child(GeometryStruct(g)).Child(MaterialList(g)).Child(ext);
}

MbrData MbrRwClumpChunk(const MbrRwClump& clump) {
  MbrRwChunk s = Struct();
  s.S32(int32_t(clump.atomics.size())).S32(int32_t(clump.lights.size())).S32(0);
  MbrRwChunk list(kGeometryList);
  list.Child(Struct().S32(int32_t(clump.geometries.size())));
  for (const MbrRwGeometry& g : clump.geometries) list.Child(MbrRwGeometryChunk(g));
  MbrRwChunk c(kClump);
  c.Child(s).Child(FrameList(clump.frames)).Child(list);
  for (const MbrRwAtomic& a : clump.atomics) c.Child(AtomicChunk(a, nullptr));
  // The light chunk does not hold its frame, so a structure with the frame index goes directly
  // before each light.
  for (const MbrRwLight& l : clump.lights) c.Child(Struct().S32(l.frame)).Child(LightChunk(l));
  return c.Child(MbrRwChunk(kExtension)).Bytes();
}

MbrData MbrRwAtomicChunk(const MbrRwGeometry& geometry, const MbrRwAtomic& atomic) {
  return AtomicChunk(atomic, &geometry).Bytes();
}

MbrData MbrRwAnimationChunk(float duration, const std::vector<std::vector<MbrRwKey>>& keys, int32_t scheme) {
  struct Entry {
    float prevTime;
    int32_t node, index;  // index within the node's keys
  };
  std::vector<Entry> order;
  for (size_t n = 0; n < keys.size(); ++n) {
    for (size_t k = 0; k < keys[n].size(); ++k)
      order.push_back({k == 0 ? -1.0f : keys[n][k - 1].time, int32_t(n), int32_t(k)});
  }
  // Keys are ordered by the time of the key before them in the same node, then by node. Two nodes
  // with keys at 0, 1 and 2 give both first keys, then both second keys, then both third keys.
  std::stable_sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
    return a.prevTime != b.prevTime ? a.prevTime < b.prevTime : a.node < b.node;
  });
  MbrRwChunk c(kAnimation);
  c.S32(0x100).S32(scheme).S32(int32_t(order.size())).S32(0).F32(duration);
  for (size_t i = 0; i < order.size(); ++i) {
    const MbrRwKey& key = keys[size_t(order[i].node)][size_t(order[i].index)];
    c.F32(key.time);
    Floats(c, key.q.data(), 4);
    Floats(c, key.t.data(), 3);
    int32_t prev = 0;
    // Only earlier entries are searched, so a node's key times must not decrease, or its
    // predecessor might not be found.
    for (size_t j = 0; j < i && order[i].index > 0; ++j) {
      // The link is a byte offset into the keys, each 36 bytes: time 4, rotation 16, translation
      // 12, link 4. In the example above, the second node's second key is at position 3 and its
      // predecessor at 1, so it stores 36; first keys store 0.
      if (order[j].node == order[i].node && order[j].index == order[i].index - 1) prev = int32_t(j) * 36;
    }
    c.S32(prev);
  }
  return c.Bytes();
}
