// Record kind "ui".
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrUi.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

// A control: "control" the type by name ("form", "button", "label", "image", "list", "spin",
// "scrollbar"), "rect": [left, top, width, height], any field by its name ("tabOrder", "skinId",
// "textId", ...), and for bad files "outer" (the type word) apart from "type" (the record's).
MbrUiCtrl Control(const json& c) {
  const std::string typeName = c.at("control").get<std::string>();
  const int32_t type = MbrUiCtrlTypeByName(typeName);
  if (type < 0) throw MkdiscError("ui control type \"" + typeName + "\" is unknown");
  MbrUiCtrl ctrl = MbrUiCtrlMake(type);
  for (const auto& [key, value] : c.items()) {
    if (key == "control") continue;
    if (key == "outer") {
      ctrl.outerType = value.get<uint32_t>();
    } else if (key == "rect") {
      std::vector<float> r = value.get<std::vector<float>>();
      if (r.size() != 4) throw MkdiscError("ui rect is [left, top, width, height]: " + value.dump());
      const char* names[4] = {"left", "top", "width", "height"};
      for (int i = 0; i < 4; ++i) ctrl.Set(names[i], r[i]);
    } else if (!value.is_number() || !ctrl.Set(key, value.get<double>())) {
      throw MkdiscError("ui " + typeName + " has no number field \"" + key + "\"");
    }
  }
  return ctrl;
}

// "state", "callback" and "tabSound": reference indices; "tabCount"; "renderList": control
// indices in drawing order (the stored order when left out); "controls": as Control reads them;
// "objCount" in place of the true count for bad files.
void Ui(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrUiIo io;
  io.guid = MkdiscGuid(r.at("guid"), "ui");
  io.rttiId = MkdiscIndex(r, "rtti");
  io.stateId = MkdiscIndex(r, "state");
  io.callbackId = MkdiscIndex(r, "callback");
  io.tabSoundId = MkdiscIndex(r, "tabSound");
  io.tabCount = r.value("tabCount", 0);
  io.renderList = r.value("renderList", std::vector<int32_t>{});
  for (const json& c : r.at("controls")) io.controls.push_back(Control(c));
  if (r.contains("objCount")) io.objCount = r["objCount"].get<int32_t>();
  MbrUiRecord(m, io);
}

const MkdiscKindReg kUiKind("ui", Ui);

}  // namespace
