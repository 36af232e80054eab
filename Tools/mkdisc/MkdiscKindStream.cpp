// Record kind "stream": a stream index and its stream file "GCN/<id>.med" of DSP-ADPCM chunks.
#include <cstdio>
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrAudio.h"
#include "Tools/MbrWriter/MbrAudioStream.h"
#include "Tools/mkdisc/Mkdisc.h"
#include "Tools/mkdisc/MkdiscWav.h"

namespace {

// "chunks": [{"guid" (the number scripts play it by), "wav" (a file beside the manifest) or
// "tone": {"hz", "seconds", "amplitude"} with "rate" and "stereo", "loop" (passes, 0 = until
// stopped)}]. Each chunk's data follows the last in the file, in the order given.
void Stream(MbrMember& m, const json& r, const MkdiscContext& ctx) {
  uint32_t guid = MkdiscGuid(r.at("guid"), "stream");
  if (ctx.discFiles == nullptr) throw MkdiscError("stream: its file has no disc to go to here");
  std::vector<MbrStreamChunkIo> chunks;
  MbrData file;
  for (const json& c : r.at("chunks")) {
    MkdiscWave w;
    if (c.contains("wav")) {
      w = MkdiscWavRead(ctx.sourceDir + "/" + c["wav"].get<std::string>());
    } else if (c.contains("tone")) {
      const json& t = c["tone"];
      w.rate = c.value("rate", 32000u);
      w.left = MbrToneSamples(t.at("hz").get<double>(), t.at("seconds").get<double>(),
                              t.value("amplitude", 0.5), w.rate);
      if (c.value("stereo", false)) w.right = w.left;
    } else {
      throw MkdiscError("a stream chunk needs \"wav\" or \"tone\": " + c.dump());
    }
    if (w.left.empty()) throw MkdiscError("a stream chunk needs samples: " + c.dump());
    if (w.rate == 0 || w.rate > 0xFFFF)
      throw MkdiscError("a stream chunk's rate is 1 to 65535 Hz: " + c.dump());
    MbrStreamChunkIo io;
    io.guid = c.at("guid").get<uint32_t>();
    io.stereo = !w.right.empty();
    io.loopCnt = c.value("loop", uint8_t{1});
    io.sampleRate = static_cast<uint16_t>(w.rate);
    MbrData data = MbrStreamChunkData(w.left, w.right);
    io.offset = static_cast<uint32_t>(file.size());
    io.length = static_cast<uint32_t>(data.size());
    file.insert(file.end(), data.begin(), data.end());
    chunks.push_back(io);
  }
  MbrStreamIndexRecord(m, guid, MkdiscIndex(r, "rtti"), chunks);
  char name[16];
  std::snprintf(name, sizeof name, "GCN/%04x.med", guid);
  ctx.discFiles->emplace_back(name, std::move(file));
}

const MkdiscKindReg kStreamKind("stream", Stream);

}  // namespace
