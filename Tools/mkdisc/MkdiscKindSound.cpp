// Record kind "sound": an audio member's sound from a WAV file or a generated tone.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrAudio.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

struct Wave {
  uint32_t rate = 32000;
  std::vector<int16_t> left, right;
};

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

// PCM WAV files of 8 or 16 bits, mono or stereo.
Wave WavRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw MkdiscError("cannot read " + path);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
    throw MkdiscError(path + ": not a WAV file");
  Wave w;
  uint32_t channels = 0, bits = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    std::string id(b.begin() + at, b.begin() + at + 4);
    size_t size = Le(b, at + 4, 4), body = at + 8;
    if (size > b.size() - body) throw MkdiscError(path + ": chunk " + id + " runs past the end");
    if (id == "fmt " && size >= 16) {
      if (Le(b, body, 2) != 1) throw MkdiscError(path + ": only PCM WAV files are supported");
      channels = Le(b, body + 2, 2);
      w.rate = Le(b, body + 4, 4);
      bits = Le(b, body + 14, 2);
      if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16))
        throw MkdiscError(path + ": a sound is mono or stereo, 8 or 16 bits");
    } else if (id == "data") {
      if (channels == 0) throw MkdiscError(path + ": data before the format");
      size_t step = channels * bits / 8;
      for (size_t f = body; f + step <= body + size; f += step) {
        for (uint32_t c = 0; c < channels; ++c) {
          size_t p = f + c * bits / 8;
          int16_t s = bits == 16 ? int16_t(Le(b, p, 2)) : int16_t((int(b[p]) - 128) * 256);
          (c == 0 ? w.left : w.right).push_back(s);
        }
      }
    }
    at = body + size + (size & 1);
  }
  if (channels == 0) throw MkdiscError(path + ": no format chunk");
  return w;
}

// "tone": {"hz", "seconds", "amplitude" (0 to 1)}, at "rate" (default 32000), "stereo": the same
// tone on both channels.
Wave ToneMake(const json& t, const json& r) {
  Wave w;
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
  Wave w;
  if (r.contains("wav"))
    w = WavRead(ctx.sourceDir + "/" + r["wav"].get<std::string>());
  else if (r.contains("tone"))
    w = ToneMake(r["tone"], r);
  else
    throw MkdiscError("a sound needs \"wav\" or \"tone\": " + r.dump());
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
