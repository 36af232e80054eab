// The engine core's record kinds (type members, groups, packages, data, schedules, events,
// scripts, render states, maps, consoles), each handed to its module's record writer.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwPng.h"
#include "Source/Common/VkeTypes.h"
#include "Tools/MbrWriter/MbrConsole.h"
#include "Tools/MbrWriter/MbrCore.h"
#include "Tools/MbrWriter/MbrMap.h"
#include "Tools/MbrWriter/MbrRenderState.h"
#include "Tools/SampleArt/SampleArt.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

int32_t Index(const json& r, const char* key) {
  return MkdiscIndex(r, key);
}

// A type member links to its parent type through "parent", where the other kinds read "rtti". The
// context parameter stays, though unnamed, so the function has the one signature that every kind
// registers with.
void Rtti(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrRttiRecord(m, MkdiscGuid(r.at("guid"), "rtti"), Index(r, "parent"));
}

// "count" has no default: json's at throws when the key is left out, while value falls back to the
// default given.
void Group(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrGroupRecord(m, MkdiscGuid(r.at("guid"), "group"), Index(r, "rtti"), r.at("count").get<int32_t>());
}

// Builds each inner member's bytes first, in manifest order and with the same context, then hands
// the whole list of identifier and bytes pairs to the package writer.
void Package(MbrMember& m, const json& r, const MkdiscContext& ctx) {
  std::vector<std::pair<uint32_t, MbrData>> members;
  for (const json& inner : r.at("members")) {
    uint32_t guid = MkdiscGuid(inner.at("guid"), "package member");
    // A failure inside a member would not say which one it came from, so the error is thrown again
    // with the member's identifier in front, at least four hex digits: 0x2a gives "packed member
    // 002a: ...".
    try {
      members.emplace_back(guid, MkdiscMemberBytes(inner, ctx));
    } catch (const MkdiscError& e) {
      char name[8];
      std::snprintf(name, sizeof name, "%04x", guid);
      throw MkdiscError(std::string("packed member ") + name + ": " + e.what());
    }
  }
  MbrPackageRecord(m, MkdiscGuid(r.at("guid"), "package"), Index(r, "rtti"), members);
}

// The dimensions are required but "cells" is not; without it the writer gets an empty vector
// beside the rows and columns.
void Data(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrDataRecord(m, MkdiscGuid(r.at("guid"), "data"), Index(r, "rtti"), r.at("rows").get<uint32_t>(),
                r.at("cols").get<uint32_t>(), r.value("cells", std::vector<uint32_t>{}));
}

void Schedule(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrScheduleRecord(m, MkdiscGuid(r.at("guid"), "schedule"), Index(r, "rtti"), r.at("teams").get<int32_t>(),
                    r.value("teamsPerDivision", 0), r.at("gamesPerTeam").get<int32_t>(),
                    r.value("entries", std::vector<uint32_t>{}));
}

// The timing, count and priority fields fall back to 0 when the manifest leaves them out; only
// "guid" is fetched with at.
void Event(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrEventIo io;
  io.guid = MkdiscGuid(r.at("guid"), "event");
  io.rttiId = Index(r, "rtti");
  io.autofire = r.value("autofire", 0);
  io.interval = r.value("interval", 0.0f);
  io.preScriptId = Index(r, "pre");
  io.postScriptId = Index(r, "post");
  io.fireQty = r.value("fireQty", 0);
  io.cycleAmt = r.value("cycleAmt", 0);
  io.priority = r.value("priority", 0.0f);
  MbrEventRecord(m, io);
}

// The record is keyed by "member", the identifier of the member that subscribes, and not by a
// "guid" of its own.
void Subscriptions(MbrMember& m, const json& r, const MkdiscContext&) {
  std::vector<std::pair<int32_t, int32_t>> subs;
  for (const json& s : r.at("subs")) {
    if (!s.contains("event") || !s.contains("script"))
      throw MkdiscError("a subscription needs \"event\" and \"script\": " + s.dump());
    // The pair is event first, script second. Both are int32_t, so swapping them would still
    // compile.
    subs.emplace_back(Index(s, "event"), Index(s, "script"));
  }
  MbrEventSubscriptions(m, MkdiscGuid(r.at("member"), "subscriptions"), subs);
}

// id 0: chunk only, 1: chunk and member, 2: member only.
void Script(MbrMember& m, const json& r, const MkdiscContext& ctx) {
  uint32_t guid = MkdiscGuid(r.at("guid"), "script");
  uint8_t id = r.value("id", uint8_t{1});
  MbrData chunk;
  // With id 2 the chunk stays empty and "source" is not read; with any other id a missing "source"
  // throws.
  if (id != 2) chunk = MkdiscLuaCompile(ctx.sourceDir + "/" + r.at("source").get<std::string>(), guid);
  // This kind writes its record here instead of through a module writer, so the order of these
  // calls is the record's layout: id, identifier, type reference, chunk length, chunk bytes. A
  // member-only script still writes its length, as 0.
  MbrBytes& b = m.Record(VKE_MODULE_ID_SCRIPT).U8(id).U32(guid).S32(Index(r, "rtti"));
  b.U32(static_cast<uint32_t>(chunk.size())).Append(chunk);
}

// "states": {"<engine state index>": value, ...}; "map": the reference index of the map whose
// raster the bundle takes; "fogDensity": a float.
void RenderState(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrRenderStateIo io;
  io.guid = MkdiscGuid(r.at("guid"), "renderstate");
  io.rttiId = Index(r, "rtti");
  // A named copy is needed because items() only refers to the object; called on the temporary that
  // value returns, it could leave the loop reading a destroyed object.
  const json states = r.value("states", json::object());
  for (const auto& [index, value] : states.items()) {
    // JSON object keys are strings, so the state index is parsed from text: "7" becomes 7. Index 0
    // is refused, and the upper bound is exclusive.
    int32_t i = std::stoi(index);
    if (i < 1 || i >= kMbrRenderStateQty)
      throw MkdiscError("render state index " + index + " is not 1 to 28");
    io.State(i, value.get<uint32_t>());
  }
  if (r.contains("map")) io.MapRef(Index(r, "map"));
  if (r.contains("fogDensity")) io.FogDensity(r["fogDensity"].get<float>());
  MbrRenderStateRecord(m, io);
}

RwRGBA Color(const json& c) {
  return MkdiscColor(c);
}

// A texture's pixels: "color" [r, g, b, a] (one colour), "pattern" "checker" or "gradient"
// between "colors" [[r, g, b, a], [r, g, b, a]] ("cell": the checker's square, default 4), or
// "png": a file beside the manifest; all but the PNG take "width" and "height".
std::vector<uint8_t> TexturePixels(const json& t, const MkdiscContext& ctx, int32_t* w, int32_t* h) {
  std::vector<uint8_t> rgba;
  // The sources are tried in the order "art", "png", generated pixels, and the first one present
  // wins. Each sets the width and height itself.
  if (t.contains("art")) {  // one of the sample's textures drawn by code (Tools/SampleArt)
    SampleArtImage img;
    try {
      img = SampleArtTexture(t["art"].get<std::string>());
    } catch (const std::invalid_argument& e) {
      throw MkdiscError("texture " + t.dump() + ": " + e.what());
    }
    *w = img.width, *h = img.height;
    return img.rgba;
  }
  if (t.contains("png")) {
    std::string path = ctx.sourceDir + "/" + t["png"].get<std::string>();
    RwUInt8* data = RwPngRead(path.c_str(), w, h);
    if (data == nullptr) throw MkdiscError("texture " + t.dump() + ": cannot read the PNG " + path);
    // The sizes are widened to size_t before multiplying so the byte count is not computed in
    // 32-bit int. The pixels are copied out before the buffer is freed.
    rgba.assign(data, data + size_t(*w) * size_t(*h) * 4);
    RwFree(data);
    return rgba;
  }
  *w = t.at("width").get<int32_t>();
  *h = t.at("height").get<int32_t>();
  if (*w <= 0 || *h <= 0 || *w > 4096 || *h > 4096)
    throw MkdiscError("texture " + t.dump() + ": size 1 to 4096");
  std::vector<RwRGBA> colors;
  // "color" goes in ahead of any "colors", so one of each also makes a valid pair for a pattern,
  // with "color" as the first.
  if (t.contains("color")) colors = {Color(t["color"])};
  for (const json& c : t.value("colors", json::array())) colors.push_back(Color(c));
  const std::string pattern = t.value("pattern", "solid");
  // Any pattern but "solid" needs two colours, because the loop below reads colors[1].
  if (colors.empty() || (pattern != "solid" && colors.size() < 2))
    throw MkdiscError("texture " + t.dump() + ": needs \"color\", or two \"colors\" for a pattern");
  const int32_t cell = t.value("cell", 4);
  for (int32_t y = 0; y < *h; ++y)
    for (int32_t x = 0; x < *w; ++x) {
      RwRGBA c = colors[0];
      if (pattern == "checker") {
        // Squares alternate with the parity of column plus row. With cell 4, pixel (5, 2) gives 1
        // + 0 and takes the second colour; (5, 4) gives 1 + 1 and takes the first. A cell below 1
        // counts as 1, which avoids dividing by zero.
        c = colors[((x / std::max(cell, 1)) + (y / std::max(cell, 1))) % 2];
      } else if (pattern == "gradient") {
        // The blend runs left to right only: at width 5, x of 0, 2 and 4 give 0, 0.5 and 1. A
        // width of 1 would divide by zero, so it takes the first colour.
        float f = *w > 1 ? float(x) / float(*w - 1) : 0.0f;
        // Adding 0.5 before the cast rounds to nearest: 0 to 255 at 0.5 is 127.5, stored as 128.
        // Working in float lets a channel fall as well as rise.
        auto mix = [f](uint8_t a, uint8_t b) { return uint8_t(float(a) + (float(b) - float(a)) * f + 0.5f); };
        c = {mix(colors[0].red, colors[1].red), mix(colors[0].green, colors[1].green),
             mix(colors[0].blue, colors[1].blue), mix(colors[0].alpha, colors[1].alpha)};
      } else if (pattern != "solid") {
        // An unknown pattern with two colours is caught at the first pixel; the size check above
        // ensures there is one.
        throw MkdiscError("texture " + t.dump() + ": pattern is \"checker\" or \"gradient\"");
      }
      rgba.insert(rgba.end(), {c.red, c.green, c.blue, c.alpha});
    }
  return rgba;
}

// "depth" 4, 8, 16, 24 or 32 (default 32) and "encoding" of 16-bit pixels or palette entries:
// "565", "555", "rgb5a3", "8888" or "888".
MbrPiTexture Texture(const json& t, const MkdiscContext& ctx) {
  static const std::map<std::string, int32_t> kEncodings = {
      {"565", 0x200}, {"555", 0xA00}, {"rgb5a3", 0x100}, {"8888", 0x500}, {"888", 0x600}};
  const int32_t depth = t.value("depth", 32);
  // The default encoding follows the depth: "565" for 16, "8888" for every other depth.
  const std::string enc = t.value("encoding", depth == 16 ? "565" : "8888");
  auto it = kEncodings.find(enc);
  if (it == kEncodings.end()) throw MkdiscError("texture " + t.dump() + ": unknown encoding \"" + enc + "\"");
  int32_t w = 0, h = 0;
  std::vector<uint8_t> rgba = TexturePixels(t, ctx, &w, &h);
  MbrPiTexture out;
  // The converter reports failure as a text; an empty one means success.
  std::string why =
      MbrPiTextureFromRgba(&out, t.at("name").get<std::string>(), w, h, rgba, depth, it->second);
  if (!why.empty()) throw MkdiscError("texture " + t.dump() + ": " + why);
  if (t.contains("filterAddressing")) out.filterAddressing = t["filterAddressing"].get<uint32_t>();
  return out;
}

// "textures": each as Texture reads it; the map takes the last.
void Map(MbrMember& m, const json& r, const MkdiscContext& ctx) {
  MbrMapIo io;
  io.guid = MkdiscGuid(r.at("guid"), "map");
  io.rttiId = Index(r, "rtti");
  io.stateId = Index(r, "state");
  io.filterMode = r.value("filterMode", 0);
  io.frames = r.value("frames", 1);
  io.fps = r.value("fps", 0);
  io.mapType = r.value("mapType", 0);
  std::vector<MbrPiTexture> textures;
  // Manifest order is kept, and it matters because the map takes the last texture.
  for (const json& t : r.at("textures")) textures.push_back(Texture(t, ctx));
  MbrMapRecord(m, io, MbrPiTexDictChunk(textures));
}

void Console(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrConsoleIo io;
  io.guid = MkdiscGuid(r.at("guid"), "console");
  io.rttiId = Index(r, "rtti");
  io.stateId = Index(r, "state");
  MbrConsoleRecord(m, io);
}

// These constants tie each manifest kind name to its function. The functions sit in an unnamed
// namespace and are not called by name here, so a new kind needs its own line.
const MkdiscKindReg kRttiKind("rtti", Rtti);
const MkdiscKindReg kGroupKind("group", Group);
const MkdiscKindReg kPackageKind("package", Package);
const MkdiscKindReg kDataKind("data", Data);
const MkdiscKindReg kScheduleKind("schedule", Schedule);
const MkdiscKindReg kEventKind("event", Event);
const MkdiscKindReg kSubscriptionsKind("subscriptions", Subscriptions);
const MkdiscKindReg kRenderStateKind("renderstate", RenderState);
const MkdiscKindReg kMapKind("map", Map);
const MkdiscKindReg kConsoleKind("console", Console);
const MkdiscKindReg kScriptKind("script", Script);

}  // namespace
