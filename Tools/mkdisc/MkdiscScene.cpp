// Clump and animation chunks from a manifest: a file with a standard chunk, a fixture, or a
// description of frames, geometries, atomics and lights, or of each node's keys.
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Tools/MbrWriter/MbrScene.h"
#include "Tools/MbrWriter/MbrSky.h"
#include "Tools/SampleArt/SampleArt.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

// Builds clump and animation chunks from JSON values of three forms, tested in the order file,
// fixture, description. A file's bytes are checked and passed through, a fixture is produced in
// code, and a description is assembled piece by piece and then serialised. MkdiscClumpDescription
// stops before the serialising, so it has to refuse the file form. Counts are compared while the
// pieces are assembled, and a failed comparison throws MkdiscError.
constexpr uint32_t kClump = 0x10, kAnimation = 0x1B;

// Returns the file's bytes unchanged once the header fits. The name is relative to the manifest's
// folder.
MbrData ChunkFile(const json& value, const MkdiscContext& ctx, uint32_t type, const char* what) {
  std::string path = ctx.sourceDir + "/" + value.at("file").get<std::string>();
  std::ifstream in(path, std::ios::binary);
  if (!in) throw MkdiscError("cannot read " + path);
  MbrData b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reads a little-endian word. The four bytes must exist, which is why the size is tested before
  // the first call.
  auto le = [&](size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
  };
  if (b.size() < 12 || le(0) != type) throw MkdiscError(path + ": not a " + what + " chunk");
  // The length at offset 4 leaves out the 12 header bytes, so a file of 112 bytes must hold 100
  // there. The sum is made in 64 bits so that a huge length can't wrap round to a match. Extra
  // data after the chunk is refused too.
  if (uint64_t(le(4)) + 12 != b.size()) throw MkdiscError(path + ": the chunk's length is not the file's");
  return b;
}

template <size_t N>
std::array<float, N> Floats(const json& value, const char* what) {
  std::vector<float> v = value.get<std::vector<float>>();
  // The count has to match exactly; a short list is not padded and a long one is not cut.
  if (v.size() != N)
    throw MkdiscError(std::string(what) + " has " + std::to_string(N) + " numbers: " + value.dump());
  std::array<float, N> a;
  for (size_t i = 0; i < N; ++i) a[i] = v[i];
  return a;
}

MbrRwFrame Frame(const json& f) {
  MbrRwFrame out;
  if (f.contains("matrix")) out.matrix = Floats<12>(f.at("matrix"), "a frame matrix");
  if (f.contains("pos")) {
    RwV3d p = MkdiscV3d(f.at("pos"));
    // Applied after the matrix, so pos wins over the matrix's last three numbers when a frame
    // gives both.
    out.matrix[9] = p.x, out.matrix[10] = p.y, out.matrix[11] = p.z;
  }
  out.parent = f.value("parent", -1);
  out.nodeId = f.value("node", -1);
  if (f.contains("hierarchy")) {
    const json& h = f.at("hierarchy");
    out.hierarchy = true;
    out.hierarchyFlags = h.value("flags", 0);
    for (const json& n : h.at("nodes")) out.nodes.push_back({n.at(0).get<int32_t>(), n.at(1).get<int32_t>()});
  }
  return out;
}

MbrRwMaterial Material(const json& m) {
  MbrRwMaterial out;
  if (m.contains("color")) out.color = MkdiscColor(m.at("color"));
  out.texture = m.value("texture", "");
  out.ambient = m.value("ambient", 1.0f);
  out.specular = m.value("specular", 1.0f);
  out.diffuse = m.value("diffuse", 1.0f);
  out.effects = m.value("effects", 0);
  if (out.effects < 0 || out.effects > 6) throw MkdiscError("material effects are 0 to 6: " + m.dump());
  out.dualTexture = m.value("dualTexture", "");
  out.dualSrc = m.value("dualSrc", 2);
  out.dualDst = m.value("dualDst", 2);
  return out;
}

MbrRwSkin Skin(const json& s, size_t vertices) {
  MbrRwSkin out;
  out.bones = s.at("bones").get<int32_t>();
  for (const json& i : s.at("indices")) out.indices.push_back(i.get<std::array<uint8_t, 4>>());
  for (const json& w : s.at("weights")) out.weights.push_back(Floats<4>(w, "skin weights"));
  for (const json& m : s.at("skinToBone")) out.skinToBone.push_back(Floats<16>(m, "a skin-to-bone matrix"));
  // With 24 vertices and 2 bones this wants 24 index sets, 24 weight sets and 2 matrices. A
  // negative bone count becomes a huge size_t and fails the comparison.
  if (out.indices.size() != vertices || out.weights.size() != vertices ||
      out.skinToBone.size() != size_t(out.bones))
    throw MkdiscError("a skin has indices and weights per vertex and a matrix per bone");
  return out;
}

MbrRwGeometry Geometry(const json& g) {
  MbrRwGeometry out;
  for (const json& p : g.at("positions")) out.positions.push_back(MkdiscV3d(p));
  for (const json& n : g.value("normals", json::array())) out.normals.push_back(MkdiscV3d(n));
  for (const json& c : g.value("prelit", json::array())) out.prelit.push_back(MkdiscColor(c));
  if (g.contains("uv")) {
    // The set exists as soon as the key does, so an empty uv array fails the count check below
    // when there are positions. Empty normals or prelit arrays count as absent instead.
    out.uvSets.emplace_back();
    for (const json& uv : g.at("uv")) out.uvSets[0].push_back(Floats<2>(uv, "a uv pair"));
  }
  size_t n = out.positions.size();
  if ((!out.normals.empty() && out.normals.size() != n) || (!out.prelit.empty() && out.prelit.size() != n) ||
      (!out.uvSets.empty() && out.uvSets[0].size() != n))
    throw MkdiscError("normals, prelit colours and uvs are one per position");
  uint32_t flags = 0x02 | 0x20 | 0x40;
  if (!out.normals.empty()) flags |= 0x10;
  if (!out.uvSets.empty()) flags |= 0x04;
  if (!out.prelit.empty()) flags |= 0x08;
  // A flags value in the manifest replaces the derived one whole, with no bits added. Without it,
  // a geometry with normals and uvs gets 0x62 | 0x10 | 0x04 = 0x76.
  out.flags = g.value("flags", flags);
  for (const json& m : g.at("materials")) {
    // One entry goes in with each material, which keeps the two lists the same length.
    out.materialEntries.push_back(-1);
    out.materials.push_back(Material(m));
  }
  for (const json& t : g.at("triangles")) {
    std::array<uint16_t, 4> v = t.get<std::array<uint16_t, 4>>();
    // Three vertex indices, then a material index, which is why positions and materials are read
    // first. With 4 positions and 1 material, [0, 1, 3, 0] passes and [0, 1, 4, 0] throws.
    if (v[0] >= n || v[1] >= n || v[2] >= n || v[3] >= out.materials.size())
      throw MkdiscError("a triangle names a missing vertex or material: " + t.dump());
    out.triangles.push_back({v[0], v[1], v[2], v[3]});
  }
  if (g.contains("sphere")) out.sphere = Floats<4>(g.at("sphere"), "a sphere");
  if (g.contains("skin")) {
    out.hasSkin = true;
    out.skin = Skin(g.at("skin"), n);
  }
  // Kept in a named variable because items() refers to the object it is called on; a temporary in
  // the loop header could be gone before the first pass.
  const json userData = g.value("userData", json::object());
  for (const auto& [name, ints] : userData.items())
    out.userData.push_back({name, ints.get<std::vector<int32_t>>()});
  return out;
}

uint16_t LightType(const json& t) {
  // A number is taken as it stands, so a manifest can use a type that has no name below.
  if (t.is_number()) return t.get<uint16_t>();
  std::string s = t.get<std::string>();
  if (s == "directional") return 1;
  if (s == "ambient") return 2;
  if (s == "point") return 0x80;
  throw MkdiscError("a light is directional, ambient or point: " + s);
}

MbrRwClump Described(const json& v) {
  MbrRwClump c;
  // Drops whatever frames a new MbrRwClump starts with, so that index 0 is the manifest's first
  // frame.
  c.frames.clear();
  for (const json& f : v.at("frames")) c.frames.push_back(Frame(f));
  if (c.frames.empty()) throw MkdiscError("a clump needs a frame");
  for (const json& g : v.at("geometries")) c.geometries.push_back(Geometry(g));
  for (const json& a : v.at("atomics")) {
    MbrRwAtomic atomic;
    atomic.frame = a.value("frame", 0);
    atomic.geometry = a.value("geometry", 0);
    atomic.matfx = a.value("matfx", false);
    atomic.lodLevels = a.value("lod", std::vector<int32_t>{});
    // Both lists must be complete by now. The indices default to 0, so a clump without geometries
    // can't have an atomic. Negative values are tested before the casts, which would turn them
    // into large sizes.
    if (atomic.frame < 0 || size_t(atomic.frame) >= c.frames.size() || atomic.geometry < 0 ||
        size_t(atomic.geometry) >= c.geometries.size())
      throw MkdiscError("an atomic names a missing frame or geometry: " + a.dump());
    c.atomics.push_back(atomic);
  }
  for (const json& l : v.value("lights", json::array())) {
    MbrRwLight light;
    light.frame = l.value("frame", 0);
    light.type = LightType(l.at("type"));
    light.radius = l.value("radius", 0.0f);
    std::array<float, 3> rgb =
        l.contains("color") ? Floats<3>(l.at("color"), "a light colour") : std::array<float, 3>{1, 1, 1};
    light.red = rgb[0], light.green = rgb[1], light.blue = rgb[2];
    c.lights.push_back(light);
  }
  return c;
}

MbrRwClump Fixture(const json& v) {
  std::string name = v.at("fixture").get<std::string>();
  std::string texture = v.value("texture", "");
  if (name == "cube") return MbrRwCube(texture);
  if (name == "arm") return MbrRwArm();
  if (name == "ground") return MbrRwGround(v.value("size", 8), texture);
  if (name == "lod") return MbrRwLodAtomic();
  if (name == "sky")
    return MbrSkyClump(MkdiscGuid(v.at("star"), "sky star map"), MkdiscGuid(v.at("sun"), "sky sun map"),
                       MkdiscGuid(v.at("cloud"), "sky cloud map"));
  // One of the three keys is enough to come here, and the others take their defaults. Without them
  // the name goes on to the lookup by name below.
  if (name == "sampleField" && (v.contains("cells") || v.contains("cellSize") || v.contains("sections"))) {
    try {
      return SampleArtField(v.value("cells", 16), v.value("cellSize", 4.0f), v.value("sections", 1));
    } catch (const std::invalid_argument& e) {
      // Rethrown as MkdiscError because Build adds the member's identifier to errors of that type.
      throw MkdiscError(std::string("sampleField: ") + e.what());
    }
  }
  // Looked up last, so the names handled above take precedence over sample art of the same name.
  if (MbrRwClump art; SampleArtClumpNamed(name, &art)) return art;
  throw MkdiscError("unknown clump fixture " + name);
}

}  // namespace

MbrRwClump MkdiscClumpDescription(const json& value) {
  if (value.contains("file")) throw MkdiscError("a fixture or a description is needed here: " + value.dump());
  return value.contains("fixture") ? Fixture(value) : Described(value);
}

MbrData MkdiscClumpChunk(const json& value, const MkdiscContext& ctx) {
  if (value.contains("file")) return ChunkFile(value, ctx, kClump, "clump");
  return MbrRwClumpChunk(value.contains("fixture") ? Fixture(value) : Described(value));
}

MbrData MkdiscAnimationChunk(const json& value, const MkdiscContext& ctx) {
  if (value.contains("file")) return ChunkFile(value, ctx, kAnimation, "animation");
  if (value.contains("fixture")) {
    // The sample figure's motions: "sampleIdle", "sampleRun", "sampleStrike".
    static const std::pair<const char*, const char*> kMotions[] = {
        {"sampleIdle", "idle"}, {"sampleRun", "run"}, {"sampleStrike", "strike"}};
    // These three names are translated to the sample art's own motion names; after them only "arm"
    // is left as a valid fixture.
    for (const auto& [fixture, motion] : kMotions)
      if (value.at("fixture") == fixture) return SampleArtMotion(motion);
    if (value.at("fixture") != "arm")
      throw MkdiscError("unknown animation fixture " + value.at("fixture").dump());
    return MbrRwArmAnimation();
  }
  std::vector<std::vector<MbrRwKey>> keys;
  float duration = value.at("duration").get<float>();
  for (const json& node : value.at("nodes")) {
    keys.emplace_back();
    for (const json& k : node) {
      // A missing q or t takes the default given here and not the value of the previous key.
      MbrRwKey key{k.at("time").get<float>(),
                   Floats<4>(k.value("q", json::array({0, 0, 0, 1})), "a rotation"),
                   Floats<3>(k.value("t", json::array({0, 0, 0})), "a translation")};
      // Times must rise strictly, so two keys at the same time are refused as well.
      if (!keys.back().empty() && key.time <= keys.back().back().time)
        throw MkdiscError("a node's keys go forward in time");
      keys.back().push_back(key);
    }
    // For a duration of 1.5, keys at 0, 0.5 and 1.5 pass, while 0, 0.5 and 1.0 throw. The
    // comparison is exact, so the last time has to be the same number as the duration. A single
    // key passes only when the duration is 0.
    if (keys.back().empty() || keys.back().front().time != 0 || keys.back().back().time != duration)
      throw MkdiscError("every node has a key at 0 and one at the duration");
  }
  return MbrRwAnimationChunk(duration, keys);
}
