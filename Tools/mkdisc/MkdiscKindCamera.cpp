// Record kinds "camera" and "light".
#include <map>
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrCamera.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

RwRect Rect(const json& value) {
  std::vector<int32_t> v = value.get<std::vector<int32_t>>();
  if (v.size() != 4) throw MkdiscError("a rectangle is [x, y, w, h]: " + value.dump());
  return {v[0], v[1], v[2], v[3]};
}

// "spatial"; "color" and "fadeColor" [r, g, b, a]; "view" 0 to 9 and "rect" [x, y, w, h]; "aspect",
// "fov", "zoom"; "fadeDur" in seconds; reference indices "state" (the fade's bundle), "fadeIn" and
// "fadeOut" (events), "mapTarget"; "projection": "parallel" or "perspective".
void Camera(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrCameraIo io;
  io.guid = MkdiscGuid(r.at("guid"), "camera");
  io.rttiId = MkdiscIndex(r, "rtti");
  io.spatial = MkdiscSpatial(r);
  if (r.contains("color")) io.bgColor = MkdiscColor(r["color"]);
  io.viewConfig = r.value("view", 0);
  if (r.contains("rect")) io.viewRect = Rect(r["rect"]);
  io.aspectRatio = r.value("aspect", 1.0f);
  io.fov = r.value("fov", 90);
  io.zoom = r.value("zoom", 1.0f);
  io.stateId = MkdiscIndex(r, "state");
  if (r.contains("fadeColor")) io.fadeColor = MkdiscColor(r["fadeColor"]);
  io.fadeDur = r.value("fadeDur", 1.0f);
  io.fadeInEventId = MkdiscIndex(r, "fadeIn");
  io.fadeOutEventId = MkdiscIndex(r, "fadeOut");
  io.mapTargetId = MkdiscIndex(r, "mapTarget");
  const std::string projection = r.value("projection", "perspective");
  if (projection != "perspective" && projection != "parallel")
    throw MkdiscError("camera projection is \"perspective\" or \"parallel\": " + r.dump());
  io.projection = projection == "parallel" ? 1 : 0;
  MbrCameraRecord(m, io);
}

// "spatial"; "type": "ambient", "directional" or "point"; "color" [r, g, b, a]; "falloffStart",
// "falloffEnd" (the radius).
void Light(MbrMember& m, const json& r, const MkdiscContext&) {
  static const std::map<std::string, int32_t> kTypes = {{"ambient", 0}, {"directional", 1}, {"point", 2}};
  MbrLightIo io;
  io.guid = MkdiscGuid(r.at("guid"), "light");
  io.rttiId = MkdiscIndex(r, "rtti");
  io.spatial = MkdiscSpatial(r);
  auto it = kTypes.find(r.value("type", "ambient"));
  if (it == kTypes.end())
    throw MkdiscError("light type is \"ambient\", \"directional\" or \"point\": " + r.dump());
  io.type = it->second;
  if (r.contains("color")) io.color = MkdiscColor(r["color"]);
  io.falloffStart = r.value("falloffStart", 0.0f);
  io.falloffEnd = r.value("falloffEnd", 0.0f);
  MbrLightRecord(m, io);
}

const MkdiscKindReg kCameraKind("camera", Camera);
const MkdiscKindReg kLightKind("light", Light);

}  // namespace
