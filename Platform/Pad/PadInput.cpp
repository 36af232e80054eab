// The scripted input file: lines "FRAME PAD BUTTONS [X Y SUBX SUBY [TRIGL TRIGR]]", '#' comments.
#include "Platform/Pad/PadInput.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

// One scripted change: `status` holds from `frame` until the same pad's next entry.
struct Entry {
  int64_t frame;
  PADStatus status;
};

// Within a pad no two entries share a frame, because PADHostInputParse overwrites instead of
// appending; the binary search in PADHostInputStateAt relies on the order.
struct Script {
  bool active = false;
  std::vector<Entry> pads[PAD_MAX_CONTROLLERS];  // FRAME ascending
};
Script gScript;

struct ButtonName {
  const char* name;
  uint16_t bit;
};
// The button controls by their control names.
const ButtonName kButtons[] = {
    {"dpad_l", PAD_BUTTON_LEFT}, {"dpad_r", PAD_BUTTON_RIGHT}, {"dpad_u", PAD_BUTTON_UP},
    {"dpad_d", PAD_BUTTON_DOWN}, {"a", PAD_BUTTON_A},          {"b", PAD_BUTTON_B},
    {"x", PAD_BUTTON_X},         {"y", PAD_BUTTON_Y},          {"z", PAD_TRIGGER_Z},
    {"l", PAD_TRIGGER_L},        {"r", PAD_TRIGGER_R},         {"start", PAD_BUTTON_START},
};

struct StateWord {
  const char* name;
  int8_t err;
};
const StateWord kStates[] = {
    {"unplugged", PAD_ERR_NO_CONTROLLER}, {"notready", PAD_ERR_NOT_READY}, {"error", PAD_ERR_TRANSFER}};

// A whole decimal integer in [lo, hi].
bool Int(const std::string& text, int64_t lo, int64_t hi, int64_t* out) {
  // Nineteen characters are enough for the largest int64_t. The checks below allow only digits
  // after an optional minus, since strtoll alone would also take leading blanks, a plus sign or
  // trailing text.
  if (text.empty() || text.size() > 19) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
  }
  // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
  // reject a good number. Nineteen nines pass the length check and are caught this way.
  errno = 0;
  int64_t v = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool Mask(const std::string& text, uint16_t* out) {
  // One to four hex digits after the prefix, so the value always fits 16 bits: "0x1100" gives
  // start and A.
  if (text.size() < 3 || text.size() > 6 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
    return false;
  for (size_t k = 2; k < text.size(); ++k) {
    // The cast matters because isxdigit is undefined for negative char values, which bytes above
    // 0x7f can be.
    if (!std::isxdigit(static_cast<unsigned char>(text[k]))) return false;
  }
  *out = static_cast<uint16_t>(std::strtoul(text.c_str() + 2, nullptr, 16));
  return true;
}

bool Names(const std::string& text, uint16_t* out, std::string* why) {
  uint16_t bits = 0;
  std::stringstream parts(text);
  std::string part;
  int qty = 0;
  // Each part must match a name exactly, case included, and repeating one is harmless because bits
  // are ORed: "a+start" gives 0x0100 | 0x1000 = 0x1100.
  while (std::getline(parts, part, '+')) {
    ++qty;
    const ButtonName* hit = nullptr;
    for (const ButtonName& b : kButtons) {
      if (part == b.name) hit = &b;
    }
    if (hit == nullptr) {
      *why = "unknown button '" + part + "'";
      return false;
    }
    bits |= hit->bit;
  }
  // getline yields no final empty part for "a+", so a trailing plus needs its own test; "+a" and
  // "a++b" already fail the lookup. Testing `qty` first keeps back() off an empty string.
  if (qty == 0 || text.back() == '+') {
    *why = "unknown button ''";
    return false;
  }
  *out = bits;
  return true;
}

// BUTTONS: "none", a mask, names joined by '+', or a state word that sets `err`.
bool Buttons(const std::string& text, PADStatus* st, std::string* why) {
  for (const StateWord& s : kStates) {
    if (text == s.name) {
      st->err = s.err;
      return true;
    }
  }
  // Leaves the cleared status as it is: a connected pad with nothing pressed, unlike "unplugged".
  if (text == "none") return true;
  // Anything starting with 0x is committed to being a mask, so a malformed one gets the mask
  // message instead of being looked up as a button name.
  if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    if (Mask(text, &st->button)) return true;
    *why = "bad button mask '" + text + "' (0x0000 to 0xffff)";
    return false;
  }
  return Names(text, &st->button, why);
}

bool Axes(const std::vector<std::string>& f, PADStatus* st, std::string* why) {
  int8_t* axes[] = {&st->stickX, &st->stickY, &st->substickX, &st->substickY};
  // Fields 0 to 2 are frame, pad and buttons, so field 3 lands in `axes[0]`. Omitted values keep
  // the zero that Line put there.
  for (size_t k = 3; k < f.size() && k < 7; ++k) {
    int64_t v;
    if (!Int(f[k], -128, 127, &v)) {
      *why = "stick value '" + f[k] + "' is not a number from -128 to 127";
      return false;
    }
    *axes[k - 3] = static_cast<int8_t>(v);
  }
  uint8_t* triggers[] = {&st->triggerLeft, &st->triggerRight};
  // Line allows nine fields at most, which keeps `k - 7` within the two triggers.
  for (size_t k = 7; k < f.size(); ++k) {
    int64_t v;
    if (!Int(f[k], 0, 255, &v)) {
      *why = "trigger value '" + f[k] + "' is not a number from 0 to 255";
      return false;
    }
    *triggers[k - 7] = static_cast<uint8_t>(v);
  }
  return true;
}

std::vector<std::string> Fields(std::string line) {
  // Cuts a comment anywhere in the line, so "10 1 a # jump" yields three fields and a pure comment
  // line yields none. Extraction splits on any whitespace, so the carriage return of a CRLF line
  // end disappears as well.
  size_t hash = line.find('#');
  if (hash != std::string::npos) line.resize(hash);
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string f;
  while (in >> f) out.push_back(f);
  return out;
}

// One non-empty line into its pad and entry; `lastFrame` is the FRAME of the line before.
bool Line(const std::vector<std::string>& f, int64_t lastFrame, int* pad, Entry* e, std::string* why) {
  if (f.size() < 3 || f.size() > 9) {
    *why = "expected FRAME PAD BUTTONS [X Y SUBX SUBY [TRIGL TRIGR]], found " + std::to_string(f.size()) +
           " fields";
    return false;
  }
  if (!Int(f[0], 0, INT64_MAX, &e->frame)) {
    *why = "bad frame '" + f[0] + "'";
    return false;
  }
  // Order is enforced across all pads together, not per pad. Equal frames pass, since several pads
  // may change on the same present.
  if (e->frame < lastFrame) {
    *why = "frame " + f[0] + " goes back (the line before has " + std::to_string(lastFrame) + ")";
    return false;
  }
  int64_t p;
  if (!Int(f[1], 1, PAD_MAX_CONTROLLERS, &p)) {
    *why = "bad pad '" + f[1] + "' (1 to 4)";
    return false;
  }
  *pad = static_cast<int>(p) - 1;
  e->status = PADStatus{};
  if (!Buttons(f[2], &e->status, why)) return false;
  // A port in an error state has no meaningful axes, so values after a state word are refused
  // rather than ignored.
  if (e->status.err != PAD_ERR_NONE && f.size() > 3) {
    *why = "'" + f[2] + "' takes no stick or trigger values";
    return false;
  }
  return Axes(f, &e->status, why);
}

}  // namespace

bool PADHostInputParse(const std::string& text, const char* name, std::string* message) {
  // Parsing fills a local script that replaces `gScript` only after the last line succeeds, so a
  // failed parse leaves the previous script in force. `message` is written only on failure.
  Script script;
  std::stringstream in(text);
  std::string line;
  int64_t lastFrame = 0;
  // Blank and comment lines are counted too, so the number in the message matches the line in the
  // file.
  for (int number = 1; std::getline(in, line); ++number) {
    std::vector<std::string> f = Fields(line);
    if (f.empty()) continue;
    int pad = 0;
    Entry e{};
    std::string why;
    if (!Line(f, lastFrame, &pad, &e, &why)) {
      *message = std::string(name) + ":" + std::to_string(number) + ": " + why;
      return false;
    }
    lastFrame = e.frame;
    std::vector<Entry>& list = script.pads[pad];
    // Checking the last entry is enough to find a duplicate, because frames never decrease.
    if (!list.empty() && list.back().frame == e.frame)
      list.back() = e;  // the later line for the same present wins
    else
      list.push_back(e);
  }
  // Set even when the text had no entries; such a script is active and reports no controller on
  // every port.
  script.active = true;
  gScript = std::move(script);
  return true;
}

bool PADHostInputLoad(const char* path, FILE* err) {
  std::string text;
  bool ok = false;
  if (FILE* file = std::fopen(path, "rb")) {
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
    // fread returns 0 both at the end and on an error, so only ferror tells a complete file from a
    // truncated read.
    ok = std::ferror(file) == 0;
    std::fclose(file);
  }
  if (!ok) {
    std::fprintf(err, "game: %s: cannot read: %s\n", path, std::strerror(errno));
    return false;
  }
  std::string message;
  if (PADHostInputParse(text, path, &message)) return true;
  std::fprintf(err, "game: %s\n", message.c_str());
  return false;
}

void PADHostInputClear() {
  gScript = Script{};
}

bool PADHostInputActive() {
  return gScript.active;
}

void PADHostInputStateAt(int64_t frame, PADStatus* status) {
  for (int port = 0; port < PAD_MAX_CONTROLLERS; ++port) {
    const std::vector<Entry>& list = gScript.pads[port];
    // Finds the first entry after `frame`; the one before it is in force. With entries at 10 and
    // 20, frame 15 takes the entry at 10 and frame 20 the one at 20. Frame 9 has none before it
    // and reads as unplugged, as does a pad the script never mentions.
    auto after = std::upper_bound(list.begin(), list.end(), frame,
                                  [](int64_t f, const Entry& e) { return f < e.frame; });
    if (after == list.begin()) {
      status[port] = PADStatus{};
      status[port].err = PAD_ERR_NO_CONTROLLER;
    } else {
      status[port] = (after - 1)->status;
    }
  }
}
