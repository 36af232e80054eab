// Record kinds "card" and "cardicon".
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrCard.h"
#include "Tools/SampleArt/SampleArt.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

// "folder", "title1", "title2", "files": [{"name", "maxSize"}, ...] (up to 8), "icon": the
// reference index of the icon member.
void Card(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrCardMainIo io;
  io.guid = MkdiscGuid(r.at("guid"), "card");
  io.rttiId = MkdiscIndex(r, "rtti");
  io.folderName = r.at("folder").get<std::string>();
  io.title1 = r.value("title1", "");
  io.title2 = r.value("title2", "");
  for (const json& f : r.at("files"))
    io.subFiles.emplace_back(f.at("name").get<std::string>(), f.at("maxSize").get<uint32_t>());
  io.iconId = MkdiscIndex(r, "icon");
  std::vector<const std::string*> names = {&io.folderName, &io.title1, &io.title2};
  for (const auto& f : io.subFiles) names.push_back(&f.first);
  for (const std::string* name : names)
    if (name->size() >= kMbrCardNameSize)
      throw MkdiscError("card: \"" + *name + "\" is longer than 31 characters");
  if (!MbrCardMainRecord(m, io)) throw MkdiscError("card: at most 8 sub-files, not " + r.at("files").dump());
}

// "bannerFormat", "iconFormat", "iconSpeed", "data": a binary file beside the manifest, or "art":
// "sample", the sample's banner and icon drawn by code (in 5-5-5 / 4-4-4-3 colour; give both
// formats as 2).
void CardIcon(MbrMember& m, const json& r, const MkdiscContext& ctx) {
  MbrCardIconIo io;
  io.guid = MkdiscGuid(r.at("guid"), "cardicon");
  io.rttiId = MkdiscIndex(r, "rtti");
  io.bannerFormat = r.value("bannerFormat", uint16_t{0});
  io.iconFormat = r.value("iconFormat", uint16_t{0});
  io.iconSpeed = r.value("iconSpeed", uint16_t{0});
  if (r.contains("data")) {
    std::string path = ctx.sourceDir + "/" + r["data"].get<std::string>();
    std::ifstream in(path, std::ios::binary);
    if (!in) throw MkdiscError("cardicon: cannot read " + path);
    io.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else if (r.contains("art")) {
    if (r["art"] != "sample") throw MkdiscError("cardicon: unknown art " + r["art"].dump());
    io.data = SampleArtCardIcon();
  }
  if (!MbrCardIconRecord(m, io)) throw MkdiscError("cardicon: the icon data is larger than 65535 bytes");
}

const MkdiscKindReg kCardKind("card", Card);
const MkdiscKindReg kCardIconKind("cardicon", CardIcon);

}  // namespace
