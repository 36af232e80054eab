// Reading geometries (0x0F), their material lists (0x08), materials (0x07) and textures (0x06).
//
// Layouts are the standard little-endian ones; each Struct's own version picks its variant (the
// old geometry-level surface values, the material's surface values). Native geometry is refused.
// A texture is looked up by name in the current dictionary; a missing one leaves its material
// untextured.
#include <cstring>

#include "Platform/RpWorld/RpWorldLocal.h"

namespace {

// Turns a chunk stream into a finished geometry, descending one nested chunk at a time. The
// struct, material list and extension are taken in that fixed order, and the head values read from
// the struct travel on to the materials, which may need its surface values. Each level enters a
// chunk, reads through an RpIn for that chunk and leaves it before going to the next sibling.
// Failure passes upward as false or null, and the function that holds the partly built object
// destroys it on the way out.
constexpr RwUInt32 kMaxVertices = 65536;
// A file may carry up to eight sets, but those after the second are read and dropped.
constexpr RwUInt32 kMaxTexSets = 8;

// The constant false result lets callers report and fail in one return or || expression.
bool Fail(const char* what, const RpChunk& c) {
  RpReadError(what, c.type, c.at);
  return false;
}

// The text of a String chunk up to its first NUL, cut to fit out.
bool ReadString(RpIn& in, RwChar* out, RwUInt32 size) {
  RpChunk c;
  RpIn body;
  if (!RpInEnterType(in, rwID_STRING, &c, &body)) return false;
  // One byte is kept for the terminator: with size 32, a 40-byte string yields 31 characters and a
  // NUL. The size must be at least 1, or the unsigned subtraction wraps.
  RwUInt32 n = c.length < size - 1 ? c.length : size - 1;
  std::memset(out, 0, size);
  if (!RpInBytes(body, out, n)) return false;
  return RpInLeave(in, c, body);
}

// Every extension chunk goes to the object's plugins (unknown ids skipped by their length).
bool ReadExtension(RpIn& in, RwPluginRegistry& plugins, void* object) {
  RpChunk c;
  RpIn body;
  if (!RpInEnterType(in, rwID_EXTENSION, &c, &body)) return false;
  while (body.left > 0) {
    RpChunk p;
    RpIn pb;
    if (!RpInEnter(body, &p, &pb)) return Fail("extension chunk overruns its parent", c);
    // Plugins read straight from the stream, so the position is set from the chunk length
    // afterwards, not from what the callback took. A chunk starting at 100 with length 20 ends at
    // 120.
    RwUInt32 start = *in.pos;
    if (!plugins.StreamReadChunk(in.stream, p.type, p.length, object)) return Fail("bad plugin data", p);
    *in.pos = start + p.length;
    // The plugin read did not go through body, so its remaining count is lowered by hand.
    body.left -= p.length;
  }
  return RpInLeave(in, c, body);
}

// The surface is filled in just when hasSurface is true. The set count is the file's own and may
// exceed the two that the geometry keeps.
struct GeometryHead {
  RwUInt32 format;
  RwInt32 numTriangles, numVertices, numMorphTargets, numTexSets;
  RwSurfaceProperties surface;
  bool hasSurface;
};

// Not capped at two like TexSetsOf, because the reader has to step over all the sets the file
// holds.
RwInt32 TexSets(RwUInt32 format) {
  RwInt32 n = RwInt32((format >> 16) & 0xFF);
  if (n == 0) n = (format & rpGEOMETRYTEXTURED2) ? 2 : (format & rpGEOMETRYTEXTURED) ? 1 : 0;
  return n;
}

bool ReadTriangles(RpIn& in, RpGeometry* g) {
  for (RwInt32 t = 0; t < g->numTriangles; ++t) {
    RwUInt8 b[8];
    if (!RpInBytes(in, b, 8)) return false;
    RwUInt16 s[4];
    for (int i = 0; i < 4; ++i) s[i] = RwUInt16(b[2 * i] | b[2 * i + 1] << 8);
    // The stored order is second vertex, first vertex, material, third vertex. Words 5, 4, 2, 6
    // become vertices 4, 5, 6 with material 2.
    g->triangles[t] = {{s[1], s[0], s[3]}, s[2]};
    // Vertex indices can be checked here, but material indices must wait for the material list, so
    // RpGeometryStreamReadBody checks those.
    for (RwUInt16 v : g->triangles[t].vertIndex) {
      if (v >= g->numVertices) return in.ok = false;
    }
  }
  return true;
}

// A null out still consumes n vectors, which keeps the following data aligned.
void ReadV3ds(RpIn& in, RwV3d* out, RwInt32 n) {
  for (RwInt32 i = 0; i < n; ++i) {
    RwReal x = RpInF32(in), y = RpInF32(in), z = RpInF32(in);
    if (out != nullptr) out[i] = {x, y, z};
  }
}

// One morph target kept; further ones are read past.
bool ReadMorphTargets(RpIn& in, RpGeometry* g, RwInt32 count) {
  for (RwInt32 m = 0; m < count && in.ok; ++m) {
    // Braced initialisers are evaluated left to right, which is what makes the reads follow the
    // file's field order.
    RwSphere s = {{RpInF32(in), RpInF32(in), RpInF32(in)}, RpInF32(in)};
    RwInt32 hasV = RpInS32(in), hasN = RpInS32(in);
    // Tested in 64 bits before the loops run: 100 vertices with positions and normals need 2 * 12
    // * 100 = 2400 bytes.
    uint64_t need = (uint64_t(hasV != 0) + uint64_t(hasN != 0)) * 12u * uint64_t(g->numVertices);
    if (!in.ok || need > in.left) return in.ok = false;
    if (m == 0) g->morphTarget.boundingSphere = s;
    ReadV3ds(in, hasV && m == 0 ? g->morphTarget.verts : nullptr, hasV ? g->numVertices : 0);
    // The geometry has no normals array when its format flag is off; the pointer is then null and
    // the data is read past.
    ReadV3ds(in, hasN && m == 0 ? g->morphTarget.normals : nullptr, hasN ? g->numVertices : 0);
  }
  return in.ok;
}

bool ReadHead(RpIn& in, const RpChunk& c, GeometryHead* h) {
  h->format = RpInU32(in);
  h->numTriangles = RpInS32(in);
  h->numVertices = RpInS32(in);
  h->numMorphTargets = RpInS32(in);
  h->hasSurface = c.version < 0x34000;
  if (h->hasSurface) h->surface = {RpInF32(in), RpInF32(in), RpInF32(in)};
  h->numTexSets = TexSets(h->format);
  if (!in.ok) return false;
  if (h->format & rpGEOMETRYNATIVE) return Fail("native geometry is not supported", c);
  if (h->numTriangles < 0 || h->numVertices < 0 || RwUInt32(h->numVertices) > kMaxVertices ||
      h->numMorphTargets < 1 || RwUInt32(h->numTexSets) > kMaxTexSets)
    return Fail("bad geometry counts", c);
  // A lower bound checked before RpGeometryCreate allocates, so a short struct cannot ask for huge
  // arrays. With 100 prelit vertices, one set, 50 triangles and one morph target it is 400 + 800 +
  // 400 + 24 = 1624 bytes.
  uint64_t n = uint64_t(h->numVertices);
  uint64_t need = ((h->format & rpGEOMETRYPRELIT) ? 4 * n : 0) + 8 * n * uint64_t(h->numTexSets) +
                  8 * uint64_t(h->numTriangles) + 24 * uint64_t(h->numMorphTargets);
  return need <= in.left || Fail("geometry arrays overrun the struct", c);
}

RpGeometry* ReadStruct(RpIn& in, const RpChunk& c, GeometryHead* h) {
  if (!ReadHead(in, c, h)) return nullptr;
  // Keeps the low flag byte and writes the capped set count back: a format of 0x00030077 becomes
  // 0x00020077.
  RwUInt32 flags = (h->format & 0xFFu) | RwUInt32(h->numTexSets > 2 ? 2 : h->numTexSets) << 16;
  RpGeometry* g = RpGeometryCreate(h->numVertices, h->numTriangles, flags);
  if (g == nullptr) return nullptr;
  if (g->preLitLum != nullptr) RpInBytes(in, g->preLitLum, 4u * RwUInt32(h->numVertices));
  for (RwInt32 s = 0; s < h->numTexSets && in.ok; ++s) {
    RwTexCoords* uv = s < 2 ? g->texCoords[s] : nullptr;
    for (RwInt32 v = 0; v < h->numVertices; ++v) {
      RwReal u = RpInF32(in), w = RpInF32(in);
      if (uv != nullptr) uv[v] = {u, w};
    }
  }
  // The struct must be used up exactly; leftover bytes mean that the counts and the data disagree.
  if (!ReadTriangles(in, g) || !ReadMorphTargets(in, g, h->numMorphTargets) || in.left != 0) {
    Fail("bad geometry struct", c);
    RpGeometryDestroy(g);
    return nullptr;
  }
  return g;
}

RpMaterial* ReadMaterial(RpIn& in, bool hasSurface, const RwSurfaceProperties& geometrySurface) {
  RpChunk c, sc;
  RpIn body, sb;
  if (!RpInEnterType(in, rwID_MATERIAL, &c, &body) || !RpInEnterType(body, rwID_STRUCT, &sc, &sb))
    return nullptr;
  RpMaterial* m = RpMaterialCreate();
  if (m == nullptr) return nullptr;
  RpInS32(sb);
  RwUInt8 rgba[4] = {255, 255, 255, 255};
  RpInBytes(sb, rgba, 4);
  m->color = {rgba[0], rgba[1], rgba[2], rgba[3]};
  RpInS32(sb);
  RwInt32 textured = RpInS32(sb);
  // Where both the geometry and the material struct carry surface values, the material's own win.
  // The geometry's are a fallback for older material structs, and without either the defaults of
  // RpMaterialCreate stay.
  if (sc.version >= 0x30400)
    m->surfaceProps = {RpInF32(sb), RpInF32(sb), RpInF32(sb)};
  else if (hasSurface)
    m->surfaceProps = geometrySurface;
  // The order of the && operands is the order of the chunks in the file. The texture goes straight
  // into the material, so RpMaterialDestroy releases it if a later step fails.
  bool ok = sb.ok && RpInLeave(body, sc, sb) && (textured == 0 || RpTextureStreamRead(body, &m->texture)) &&
            ReadExtension(body, RpMaterialPlugins(), m) && RpInLeave(in, c, body);
  if (!ok) {
    Fail("bad material", c);
    RpMaterialDestroy(m);
    return nullptr;
  }
  return m;
}

// Entries are -1 (a new material chunk follows the Struct, in order) or an earlier entry's index.
bool ReadEntries(RpIn& sb, const RpChunk& sc, RwInt32 n, RwInt32* entries) {
  for (RwInt32 i = 0; i < n; ++i) {
    entries[i] = RpInS32(sb);
    // The entries -1, -1, 0 give materials A, B, A, while -1, 1 is refused because the second
    // entry names itself.
    if (entries[i] < -1 || entries[i] >= i) return Fail("material list entry names no earlier material", sc);
  }
  return sb.ok;
}

bool ReadMaterials(RpIn& body, RpGeometry* g, const GeometryHead& h, const RwInt32* entries, RwInt32 n) {
  for (RwInt32 i = 0; i < n; ++i) {
    // Each earlier round added exactly one material to an empty list, so an index below i is
    // already filled.
    RpMaterial* m = entries[i] < 0 ? ReadMaterial(body, h.hasSurface, h.surface)
                                   : RpMaterialAddRef(g->materials[entries[i]]);
    bool added = m != nullptr && RpGeometryAddMaterial(g, m) >= 0;
    RpMaterialDestroy(m);  // the geometry holds its own reference
    if (!added) return false;
  }
  return true;
}

bool ReadMaterialList(RpIn& in, RpGeometry* g, const GeometryHead& h) {
  RpChunk c, sc;
  RpIn body, sb;
  if (!RpInEnterType(in, rwID_MATLIST, &c, &body) || !RpInEnterType(body, rwID_STRUCT, &sc, &sb))
    return false;
  RwInt32 n = RpInS32(sb);
  // The count is held to the words left in the struct before it sizes an allocation.
  if (!sb.ok || n < 0 || RwUInt32(n) > sb.left / 4) return Fail("bad material list", sc);
  // The extra element keeps the request above zero bytes for an empty list, so null can mean
  // failure.
  RwInt32* entries =
      static_cast<RwInt32*>(RwMalloc(sizeof(RwInt32) * size_t(n + 1), rwMEMHINTDUR_FUNCTION | rwID_GEOMETRY));
  bool ok = entries != nullptr && ReadEntries(sb, sc, n, entries) && RpInLeave(body, sc, sb) &&
            ReadMaterials(body, g, h, entries, n) && RpInLeave(in, c, body);
  RwFree(entries);
  return ok;
}

}  // namespace

// True means that the chunk was well formed, not that a texture was found, so callers must allow
// for a null result.
bool RpTextureStreamRead(RpIn& in, RwTexture** texture) {
  RpChunk c, sc;
  RpIn body, sb;
  *texture = nullptr;
  if (!RpInEnterType(in, rwID_TEXTURE, &c, &body) || !RpInEnterType(body, rwID_STRUCT, &sc, &sb))
    return false;
  RpInU32(sb);  // filter and addressing: the dictionary's texture keeps its own
  RwChar name[rwTEXTUREBASENAMELENGTH], mask[rwTEXTUREBASENAMELENGTH];
  bool ok = RpInLeave(body, sc, sb) && ReadString(body, name, sizeof name) &&
            ReadString(body, mask, sizeof mask) && RpInSkip(body, body.left) && RpInLeave(in, c, body);
  if (!ok) return Fail("bad texture", c);
  *texture = RwTextureRead(name, mask);
  return true;
}

// The caller has already entered the geometry chunk; c is used for error reports.
RpGeometry* RpGeometryStreamReadBody(RpIn& in, const RpChunk& c) {
  RpChunk sc;
  RpIn sb;
  if (!RpInEnterType(in, rwID_STRUCT, &sc, &sb)) {
    Fail("geometry without its struct", c);
    return nullptr;
  }
  GeometryHead h;
  RpGeometry* g = ReadStruct(sb, sc, &h);
  if (g == nullptr) return nullptr;
  bool ok = RpInLeave(in, sc, sb) && ReadMaterialList(in, g, h) && ReadExtension(in, RpGeometryPlugins(), g);
  // With two materials, the valid indices are 0 and 1, and an index of 2 fails the whole geometry.
  for (RwInt32 t = 0; ok && t < g->numTriangles; ++t) {
    if (g->triangles[t].matIndex >= g->numMaterials) ok = Fail("triangle names a missing material", c);
  }
  if (!ok) {
    Fail("bad geometry", c);
    RpGeometryDestroy(g);
    return nullptr;
  }
  return g;
}
