// Record kind "sound": an audio member's sound from a WAV file or a generated tone.
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrAudio.h"
#include "Tools/SampleArt/SampleArt.h"
#include "Tools/mkdisc/Mkdisc.h"
#include "Tools/mkdisc/MkdiscWav.h"

namespace {

// "tone": {"hz", "seconds", "amplitude" (0 to 1)}, at "rate" (default 32000), "stereo": the same
// tone on both channels.
MkdiscWave ToneMake(const json& t, const json& r) {
  MkdiscWave w;
  w.rate = r.value("rate", 32000u);
  w.left = MbrToneSamples(t.at("hz").get<double>(), t.at("seconds").get<double>(), t.value("amplitude", 0.5),
                          w.rate);
  if (r.value("stereo", false)) w.right = w.left;
  return w;
}

// "wav" (a file beside the manifest) or "tone"; "bits" 16 or 8; "loop": {"start", "end" (last
// sample), "count" (0: until stopped)}; "release": {"start", "end"}; "falloff": [start, end];
// "baseNote", "envRelRate", "lowerBend", "upperBend".
void Sound(MbrMember& m, const json& r, const MkdiscContext& ctx) {
  MkdiscWave w;
  if (r.contains("wav"))
    w = MkdiscWavRead(ctx.sourceDir + "/" + r["wav"].get<std::string>());
  else if (r.contains("tone"))
    w = ToneMake(r["tone"], r);
  else if (r.contains("synth"))  // the sample's whistle or ball strike (Tools/SampleArt)
    try {
      w.rate = r.value("rate", 32000u);
      w.left = SampleArtSound(r["synth"].get<std::string>(), w.rate);
    } catch (const std::invalid_argument& e) {
      throw MkdiscError(std::string(e.what()) + ": " + r.dump());
    }
  else
    throw MkdiscError("a sound needs \"wav\", \"tone\" or \"synth\": " + r.dump());
  if (w.left.empty()) throw MkdiscError("a sound needs samples: " + r.dump());
  MbrSoundIo io;
  io.guid = MkdiscGuid(r.at("guid"), "sound");
  io.rttiId = MkdiscIndex(r, "rtti");
  io.sampleRate = w.rate;
  int bits = r.value("bits", 16);
  if (bits != 8 && bits != 16) throw MkdiscError("a sound has 8 or 16 bits: " + r.dump());
  io.sixteenBit = bits == 16;
  if (r.contains("loop")) {
    const json& l = r["loop"];
    io.playMode = 1;
    io.loopSustainStart = l.value("start", 0u);
    io.loopSustainEnd = l.value("end", uint32_t(w.left.size() - 1));
    io.loopCnt = l.value("count", uint8_t{0});
  }
  if (r.contains("release")) {
    io.loopReleaseStart = r["release"].at("start").get<uint32_t>();
    io.loopReleaseEnd = r["release"].at("end").get<uint32_t>();
  }
  if (r.contains("falloff")) {
    std::vector<uint16_t> f = r["falloff"].get<std::vector<uint16_t>>();
    if (f.size() != 2) throw MkdiscError("a falloff is [start, end]: " + r.dump());
    io.falloffStart = f[0];
    io.falloffEnd = f[1];
  }
  io.baseNote = r.value("baseNote", uint8_t{64});
  io.envRelRate = r.value("envRelRate", uint8_t{0});
  io.lowerBend = r.value("lowerBend", uint8_t{12});
  io.upperBend = r.value("upperBend", uint8_t{12});
  MbrSoundRecord(m, io, w.left, w.right);
}

const MkdiscKindReg kSoundKind("sound", Sound);

}  // namespace
