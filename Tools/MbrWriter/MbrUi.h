// Record writer of user-interface forms (module 54): the form record, its render list and its
// controls, each control's fields set by name over the defaults of its type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrWriter.h"

// One control: the outer type word and the record's fields in stored order (the header's eleven,
// then the type's own), each kept as its 32 bits.
struct MbrUiCtrl {
  uint32_t outerType = 0;
  std::vector<uint32_t> words;
  // Sets a field by name ("id", "parentId", "type", "visible", "left", "top", "width", "height",
  // "zOrder", "tabOrder", "skinId", then the type's own as the engine names them); false for a
  // name the control's type does not have.
  bool Set(const std::string& name, double value);
};

// A control of a type (1 frame, 2 button, 4 label, 5 image, 6 list, 8 spin, 9 scroll bar) with the
// defaults: visible, no parent, every reference index -1, every other field 0. Both type words
// are the type; set "type" or outerType apart to write bad files on purpose. An unknown type gets
// the header only.
MbrUiCtrl MbrUiCtrlMake(int32_t type);
// A type's number from its name ("form", "button", "label", "image", "list", "spin",
// "scrollbar"); -1 for none.
int32_t MbrUiCtrlTypeByName(const std::string& name);

struct MbrUiIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  int32_t stateId = -1;     // reference index of the bundle applied before drawing
  int32_t callbackId = -1;  // reference index of the script told of presses and focus moves
  int32_t tabSoundId = -1;  // reference index of the focus-move sound
  int32_t tabCount = 0;
  std::vector<int32_t> renderList;  // empty: the controls in stored order
  std::vector<MbrUiCtrl> controls;
  std::optional<int32_t> objCount;  // written in place of the control count when set
};

void MbrUiRecord(MbrMember& m, const MbrUiIo& io);
