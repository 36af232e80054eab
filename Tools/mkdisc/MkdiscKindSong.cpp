// Record kind "song": a readable score of sampled instruments, batches of events by tick and
// loop points.
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrAudio.h"
#include "Tools/MbrWriter/MbrAudioSong.h"
#include "Tools/mkdisc/Mkdisc.h"
#include "Tools/mkdisc/MkdiscWav.h"

namespace {

// Reads the number at 32 bits before narrowing, so 300 is refused instead of wrapping to 44, and
// -1 becomes 4294967295 and is refused too. The final cast loses nothing as long as max is at most
// 255; the callers pass 15 or 127.
uint8_t Byte(const json& v, uint32_t max, const std::string& what) {
  uint32_t n = v.get<uint32_t>();
  if (n > max) throw MkdiscError(what + " is above " + std::to_string(max) + ": " + v.dump());
  return static_cast<uint8_t>(n);
}

// ["on", channel, key, velocity], ["off", channel, key], ["control", channel, controller, value],
// ["program", channel, program], ["bend", channel, 0-16383], ["loop", channel] (controller 104).
MbrSongEvent Event(const json& e) {
  // Two entries are the least an event can have: "loop" needs just its type and channel. The other
  // types fetch the rest through arg.
  if (!e.is_array() || e.size() < 2) throw MkdiscError("an event is [\"type\", channel, ...]: " + e.dump());
  std::string type = e[0].get<std::string>();
  uint8_t ch = Byte(e[1], 15, "a channel");
  // Checks the index first, because a const json array does not check it itself. The result refers
  // into e, so no value is copied; values beyond those a type asks for are ignored.
  auto arg = [&e](size_t i) -> const json& {
    if (i >= e.size()) throw MkdiscError("the event has too few values: " + e.dump());
    return e[i];
  };
  if (type == "on") return MbrSongNoteOn(ch, Byte(arg(2), 127, "a key"), Byte(arg(3), 127, "a velocity"));
  if (type == "off") return MbrSongNoteOff(ch, Byte(arg(2), 127, "a key"));
  if (type == "control")
    return MbrSongControl(ch, Byte(arg(2), 127, "a controller"), Byte(arg(3), 127, "a control value"));
  if (type == "program") return MbrSongProgram(ch, Byte(arg(2), 127, "a program"));
  if (type == "bend") {
    uint32_t v = arg(2).get<uint32_t>();
    // A bend has 14 bits, 0x3FFF being 16383, so it cannot go through Byte and gets its own range
    // check.
    if (v > 0x3FFF) throw MkdiscError("a bend is 0 to 16383: " + e.dump());
    return MbrSongBend(ch, static_cast<uint16_t>(v));
  }
  // Shorthand for ["control", channel, 104, 0]; both forms make the same call.
  if (type == "loop") return MbrSongControl(ch, 104, 0);
  throw MkdiscError("unknown event type \"" + type + "\": " + e.dump());
}

// Shared by batches and loop points. A missing "events" key gives an empty list, not an error.
std::vector<MbrSongEvent> Events(const json& batch) {
  std::vector<MbrSongEvent> out;
  for (const json& e : batch.value("events", json::array())) out.push_back(Event(e));
  return out;
}

// {"wav" or "tone": {"hz", "seconds", "amplitude"}, "rate", "keys": [low, high], "baseNote",
// "bits" 8 or 16, "loop": {"start", "end", "count"}, "release": {"start", "end"}, "envRelRate"}.
MbrSongSample Sample(const json& s, const MkdiscContext& ctx) {
  MbrSongSample out;
  MkdiscWave w;
  // "wav" wins when both sources are given. The rate then comes from the file, and "rate" is read
  // for a tone only.
  if (s.contains("wav")) {
    w = MkdiscWavRead(ctx.sourceDir + "/" + s["wav"].get<std::string>());
    if (!w.right.empty()) throw MkdiscError("a song sample is mono: " + s.dump());
  } else if (s.contains("tone")) {
    const json& t = s["tone"];
    w.rate = s.value("rate", 32000u);
    w.left = MbrToneSamples(t.at("hz").get<double>(), t.at("seconds").get<double>(),
                            t.value("amplitude", 0.5), w.rate);
  } else {
    throw MkdiscError("a song sample needs \"wav\" or \"tone\": " + s.dump());
  }
  // Must come before the loop defaults below: with no samples, size() - 1 would wrap round to a
  // huge end.
  if (w.left.empty()) throw MkdiscError("a song sample needs samples: " + s.dump());
  out.samples = w.left;
  out.sampleRate = w.rate;
  int bits = s.value("bits", 16);
  if (bits != 8 && bits != 16) throw MkdiscError("a song sample has 8 or 16 bits: " + s.dump());
  out.sixteenBit = bits == 16;
  std::vector<uint32_t> keys =
      s.contains("keys") ? MkdiscPair<uint32_t>(s["keys"], "keys") : std::vector<uint32_t>{0, 127};
  // Equal keys pass, so [60, 60] limits the sample to one key. Leaving "keys" out covers 0 to 127.
  if (keys[0] > 127 || keys[1] > 127 || keys[0] > keys[1])
    throw MkdiscError("keys are 0 to 127, low first: " + s.dump());
  out.lowNote = static_cast<uint8_t>(keys[0]);
  out.highNote = static_cast<uint8_t>(keys[1]);
  out.baseNote = Byte(s.value("baseNote", json(60)), 127, "a base note");
  if (s.contains("loop")) {
    const json& l = s["loop"];
    out.playMode = 1;
    out.loopSustainStart = l.value("start", 0u);
    // The end is the index of the last sample in the loop, not one past it: with 16000 samples it
    // defaults to 15999, and 16000 is refused below.
    out.loopSustainEnd = l.value("end", uint32_t(w.left.size() - 1));
    out.loopCnt = l.value("count", uint8_t{0});
    if (out.loopSustainStart > out.loopSustainEnd || out.loopSustainEnd >= w.left.size())
      throw MkdiscError("a loop lies inside the sample, start first: " + s.dump());
  }
  // Once "release" is present both of its ends are required. It leaves playMode alone; only "loop"
  // sets that.
  if (s.contains("release")) {
    out.loopReleaseStart = s["release"].at("start").get<uint32_t>();
    out.loopReleaseEnd = s["release"].at("end").get<uint32_t>();
  }
  out.envRelRate = s.value("envRelRate", uint8_t{0});
  return out;
}

// "delta" (tick length in microseconds, default 5000), "channels" (the channels that receive the
// instruments at start, in order), "instruments": [{"samples": [...]}], "batches": [{"tick",
// "events"}] in playing order, "loopPoints": [{"tick", "events", "next" (the batch after it)}].
void Song(MbrMember& m, const json& r, const MkdiscContext& ctx) {
  MbrSongIo io;
  io.guid = MkdiscGuid(r.at("guid"), "song");
  io.rttiId = MkdiscIndex(r, "rtti");
  io.delta = r.value("delta", 5000u);
  if (io.delta == 0) throw MkdiscError("a song's delta is at least 1 microsecond: " + r.dump());
  // Byte's limit of 15 keeps the index within the 16 channels. The channels are kept as flags, so
  // [3, 0, 3] marks 0 and 3, whatever the order or repeats.
  for (const json& c : r.value("channels", json::array())) io.usedChannel[Byte(c, 15, "a channel")] = 1;
  for (const json& inst : r.at("instruments")) {
    MbrSongInstrument out;
    for (const json& s : inst.at("samples")) out.samples.push_back(Sample(s, ctx));
    io.instruments.push_back(out);
  }
  uint32_t last = 0;
  for (const json& b : r.value("batches", json::array())) {
    MbrSongBatch out;
    out.tickTime = b.at("tick").get<uint32_t>();
    // Equal ticks are allowed: 0, 480, 480 passes, while 480 followed by 240 throws.
    if (out.tickTime < last) throw MkdiscError("batches are in playing order: " + b.dump());
    last = out.tickTime;
    out.events = Events(b);
    io.batches.push_back(out);
  }
  for (const json& l : r.value("loopPoints", json::array())) {
    MbrSongLoopPoint out;
    out.tickTime = l.at("tick").get<uint32_t>();
    out.events = Events(l);
    // An index into the batches counted from 0, so leaving "next" out names the first batch.
    out.nextBatchIndex = l.value("next", 0u);
    io.loopPoints.push_back(out);
  }
  // Reached only when every instrument, batch and loop point has been read, so a throw above
  // leaves the member unwritten.
  MbrSongRecord(m, io);
}

const MkdiscKindReg kSongKind("song", Song);

}  // namespace
