// The big-endian field reader over a renderer stream: how every loader reads its records.
#pragma once

#include "Base/BeReader.h"
#include "Platform/Rw/RwTypes.h"

class BeStreamReader : public BeReader {
 public:
  explicit BeStreamReader(RwStream* stream);
};
