// Record writer of user-interface forms, with the field tables of each control type.
#include "Tools/MbrWriter/MbrUi.h"

#include <cstring>
#include <iterator>
#include <utility>

#include "Source/Common/VkeTypes.h"

namespace {

// Builds user-interface controls as lists of 32-bit words and writes them into a form record. The
// field tables below drive it: MbrUiCtrlMake sizes and fills a control's words from the header
// table and its type's table, and Set walks the same tables to turn a name into a word position.
// MbrUiRecord then writes the words as they stand, so the order of a table's entries is the stored
// order, and moving an entry changes the file format.
struct Field {
  const char* name;
  char kind;  // 'i' signed, 'u' unsigned, 'f' float, 'r' reference index (default -1)
};

const Field kHeader[] = {{"id", 'i'},     {"parentId", 'r'}, {"type", 'i'},  {"visible", 'i'},
                         {"left", 'f'},   {"top", 'f'},      {"width", 'f'}, {"height", 'f'},
                         {"zOrder", 'i'}, {"tabOrder", 'i'}, {"skinId", 'r'}};
const Field kButton[] = {{"textId", 'r'},       {"textOffsetX", 'f'}, {"textOffsetY", 'f'},
                         {"pad", 'f'},          {"dynWidth", 'i'},    {"alignment", 'u'},
                         {"activeSkinId", 'r'}, {"downSkinId", 'r'},  {"hoverSkinId", 'r'}};
const Field kLabel[] = {{"textId", 'r'}, {"pad", 'f'}, {"dynWidth", 'i'}, {"alignment", 'u'}};
const Field kImage[] = {{"mapGuid", 'u'}, {"u0", 'f'}, {"v0", 'f'}, {"u1", 'f'}, {"v1", 'f'}};
const Field kList[] = {{"hasColHorLines", 'i'}, {"columnCount", 'i'},  {"colHeight", 'f'},
                       {"rowCount", 'i'},       {"rowHeight", 'f'},    {"headerSkinId", 'r'},
                       {"lineSkinId", 'r'},     {"rowSkinAltId", 'r'}, {"rowSkinId", 'r'},
                       {"chgSoundId", 'r'}};
const Field kSpin[] = {{"optionCount", 'i'},     {"leftWidth", 'f'},        {"rightWidth", 'f'},
                       {"leftSkinId", 'r'},      {"leftActiveSkinId", 'r'}, {"leftDownSkinId", 'r'},
                       {"leftHoverSkinId", 'r'}, {"rightSkinId", 'r'},      {"rightActiveSkinId", 'r'},
                       {"rightDownSkinId", 'r'}, {"rightHoverSkinId", 'r'}, {"textId", 'r'},
                       {"textOffsetX", 'f'},     {"alignment", 'u'},        {"chgSoundId", 'r'}};
const Field kScrollBar[] = {{"curPos", 'i'},          {"max", 'i'},
                            {"barSize", 'f'},         {"buttonSize", 'f'},
                            {"thumbWidth", 'f'},      {"thumbHeight", 'f'},
                            {"nextSkinId", 'r'},      {"nextActiveSkinId", 'r'},
                            {"nextDownSkinId", 'r'},  {"nextHoverSkinId", 'r'},
                            {"prevSkinId", 'r'},      {"prevActiveSkinId", 'r'},
                            {"prevDownSkinId", 'r'},  {"prevHoverSkinId", 'r'},
                            {"thumbSkinId", 'r'},     {"thumbActiveSkinId", 'r'},
                            {"thumbDownSkinId", 'r'}, {"thumbHoverSkinId", 'r'},
                            {"orientation", 'i'},     {"chgSoundId", 'r'}};

struct Table {
  const Field* fields;
  size_t count;
};

// Takes the count from the array's type, so adding a field to a table needs no second edit.
template <size_t N>
constexpr Table T(const Field (&f)[N]) {
  return {f, N};
}

// A type without a table of its own, such as 1, gets an empty one, so the loops over it do nothing
// and the control has header words only.
Table TypeTable(uint32_t type) {
  switch (type) {
    case 2:
      return T(kButton);
    case 4:
      return T(kLabel);
    case 5:
      return T(kImage);
    case 6:
      return T(kList);
    case 8:
      return T(kSpin);
    case 9:
      return T(kScrollBar);
    default:
      return {nullptr, 0};
  }
}

uint32_t Bits(char kind, double value) {
  if (kind == 'f') {
    const float f = static_cast<float>(value);
    uint32_t u;
    // Copies the float's bit pattern rather than its value: 1.0 becomes 0x3F800000.
    std::memcpy(&u, &f, 4);
    return u;
  }
  // Going through 64 bits keeps values from 0x80000000 up, which a signed 32-bit step could not
  // hold, and wraps -1 to 0xFFFFFFFF.
  if (kind == 'u') return static_cast<uint32_t>(static_cast<int64_t>(value));
  return static_cast<uint32_t>(static_cast<int32_t>(value));
}

}  // namespace

// The table follows outerType, not the "type" word, so words must have the size MbrUiCtrlMake gave
// it for the same outerType.
bool MbrUiCtrl::Set(const std::string& name, double value) {
  const Table body = TypeTable(outerType);
  for (size_t i = 0; i < std::size(kHeader); ++i)
    if (name == kHeader[i].name) {
      words[i] = Bits(kHeader[i].kind, value);
      return true;
    }
  for (size_t i = 0; i < body.count; ++i)
    if (name == body.fields[i].name) {
      // The type's fields follow the eleven header words: a button's "pad" is entry 3 of its table
      // and lands in words[14].
      words[std::size(kHeader) + i] = Bits(body.fields[i].kind, value);
      return true;
    }
  return false;
}

MbrUiCtrl MbrUiCtrlMake(int32_t type) {
  MbrUiCtrl c;
  c.outerType = static_cast<uint32_t>(type);
  const Table body = TypeTable(c.outerType);
  for (const Field& f : kHeader) c.words.push_back(f.kind == 'r' ? 0xFFFFFFFFu : 0u);
  for (size_t i = 0; i < body.count; ++i) c.words.push_back(body.fields[i].kind == 'r' ? 0xFFFFFFFFu : 0u);
  // Fills the header's own copy of the type; outerType already holds the other one.
  c.Set("type", type);
  c.Set("visible", 1);
  return c;
}

// The match is exact, so case matters.
int32_t MbrUiCtrlTypeByName(const std::string& name) {
  static const std::pair<const char*, int32_t> kNames[] = {
      {"form", 1}, {"button", 2}, {"label", 4}, {"image", 5}, {"list", 6}, {"spin", 8}, {"scrollbar", 9}};
  for (const auto& [n, t] : kNames)
    if (name == n) return t;
  return -1;
}

void MbrUiRecord(MbrMember& m, const MbrUiIo& io) {
  // An objCount that is set changes this one word only; the loops below still write what
  // renderList and controls really hold.
  const int32_t count = io.objCount.value_or(static_cast<int32_t>(io.controls.size()));
  MbrBytes& r = m.Record(VKE_MODULE_ID_UI).U32(io.guid).S32(io.rttiId).S32(io.stateId).S32(io.callbackId);
  r.S32(io.tabSoundId).S32(count).S32(io.tabCount);
  // Without a list the controls draw as stored: three controls give 0, 1, 2. A given list is
  // written as it is, whatever its length.
  if (io.renderList.empty())
    for (size_t i = 0; i < io.controls.size(); ++i) r.S32(static_cast<int32_t>(i));
  else
    for (int32_t e : io.renderList) r.S32(e);
  for (const MbrUiCtrl& c : io.controls) {
    r.U32(c.outerType);
    // Floats are already bit patterns here, so one unsigned write serves all kinds.
    for (uint32_t w : c.words) r.U32(w);
  }
}
