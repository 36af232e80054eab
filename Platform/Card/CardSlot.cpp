// The two slots: the card folder, pulls noticed at the next call, presence and usability.
#include <filesystem>

#include "Base/Log.h"
#include "Platform/Card/CardLocal.h"
#include "Platform/Host/Host.h"

namespace {

CardSlot_ gSlots[CARD_SLOT_QTY];
std::string gDir;  // as set; empty = the host option's
// True once the folder has been prepared; CARDHostRestart clears it so that the next call prepares
// it again.
bool gDirReady = false;
uint32_t gPerPoll = 1;
uint64_t gSerialSeed = 0x564B4D43u;
uint64_t gSerialCount = 0;

std::string DirGet() {
  if (!gDir.empty()) return gDir;
  const std::string& option = HostOptionsGet().cardDir;
  return option.empty() ? std::string("card") : option;
}

// A pull is acted on once: a running call ends with NOCARD, a mounted card is unmounted and its
// detach callback told.
void PullNotice(int32_t chan, CardSlot_* s) {
  if (!s->pulled || s->pullNoticed) return;
  s->pullNoticed = true;
  if (s->op.kind != CARD_OP_NONE) {
    s->op = CardOp_{};
    s->result = CARD_RESULT_NOCARD;
  }
  if (!s->mounted) return;
  s->mounted = false;
  CARDCallback cb = s->detach;
  // The slot is fully unmounted and the pull marked as noticed before the callback runs, so a card
  // call made from inside it finds settled state and does not trigger the callback again.
  s->detach = nullptr;
  if (cb != nullptr) cb(chan, CARD_RESULT_NOCARD);
}

}  // namespace

CardSlot_* CardSlotGet(int32_t chan) {
  return chan >= 0 && chan < CARD_SLOT_QTY ? &gSlots[chan] : nullptr;
}

std::string CardSlotPath(int32_t chan) {
  return DirGet() + "/slot" + std::to_string(chan) + ".card";
}

uint64_t CardSerialNext() {
  // splitmix64: distinct, well-mixed serials from a seed and a count, the same in every run
  uint64_t z = gSerialSeed + 0x9E3779B97F4A7C15ull * ++gSerialCount;
  // The count is raised before use, so the first serial comes from seed + 1 * the constant.
  // Setting the same seed again restarts the same sequence.
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void CardDirPrepare() {
  if (gDirReady) return;
  // Set before the work, so a folder that cannot be made is tried once and not at every call.
  gDirReady = true;
  std::error_code ec;
  std::filesystem::create_directories(DirGet(), ec);
  for (int32_t chan = 0; chan < CARD_SLOT_QTY; ++chan) {
    // A card file in either slot is enough: with only slot1.card present, slot 0 stays empty.
    if (std::filesystem::exists(CardSlotPath(chan), ec)) return;
  }
  if (!CardImageCreate(CardSlotPath(0), 4, true, CardSerialNext()))
    VkLog(VK_LOG_ERROR, "card: cannot make a card in %s\n", CardSlotPath(0).c_str());
}

int32_t CardEnter(int32_t chan, CardSlot_** out, bool counted) {
  CardSlot_* s = CardSlotGet(chan);
  if (s == nullptr) return CARD_RESULT_FATAL_ERROR;
  // The order matters: the control file comes first so that a pull it asks for is noticed within
  // this same call.
  CardFaultPoll();
  CardDirPrepare();
  PullNotice(chan, s);
  *out = s;
  // The slot is handed out before this point, so callers such as CARDClose can still record an
  // answer when they get NOCARD or BUSY.
  if (s->dead) return CARD_RESULT_NOCARD;
  // With busy at 2, the next two counted calls answer BUSY and the third goes on. A card without
  // power returns earlier and uses none of them up.
  if (counted && s->faults.busy > 0) {
    --s->faults.busy;
    return CARD_RESULT_BUSY;
  }
  return CARD_RESULT_READY;
}

int32_t CardPresent(int32_t chan, CardSlot_* s, CardImage_* image) {
  if (s->pulled) return CARD_RESULT_NOCARD;
  // The injected condition wins before the file is looked at, so even a good image answers wrong
  // device.
  if (s->faults.condition == CARD_HOST_DEVICE) return CARD_RESULT_WRONGDEVICE;
  switch (CardImageLoad(CardSlotPath(chan), image)) {
    case CARD_IMAGE_NONE:
      return CARD_RESULT_NOCARD;
    case CARD_IMAGE_FOREIGN:
      // Logged once, since a game may probe the slot over and over; inserting a card or restarting
      // allows the message again.
      if (!s->foreignLogged)
        VkLog(VK_LOG_ERROR, "card: %s is not a card image; slot %d answers wrong device\n",
              CardSlotPath(chan).c_str(), chan);
      s->foreignLogged = true;
      return CARD_RESULT_WRONGDEVICE;
    default:
      return CARD_RESULT_READY;
  }
}

// Works from the image kept in the slot and never reads the file. The wrong encoding is tested
// before broken, so an unformatted card with that condition answers ENCODING.
int32_t CardUsable(const CardSlot_* s) {
  if (!s->mounted) return CARD_RESULT_NOCARD;
  if (s->faults.condition == CARD_HOST_ENCODING) return CARD_RESULT_ENCODING;
  if (s->faults.condition == CARD_HOST_BROKEN || !s->image.formatted) return CARD_RESULT_BROKEN;
  return CARD_RESULT_READY;
}

int32_t CardDone(CardSlot_* s, int32_t result) {
  s->result = result;
  return result;
}

uint32_t CardPerPollGet() {
  return gPerPoll;
}

// {====================================================================== host controls

void CARDHostDirSet(const char* dir) {
  gDir = dir != nullptr ? dir : "";
  CARDHostRestart();
}

// Faults live inside the slots and go with them. The pacing, the serial seed and its count are
// kept, as is the control file's stamp, so its lines are not applied again until it changes.
void CARDHostRestart() {
  for (CardSlot_& s : gSlots) s = CardSlot_{};
  gDirReady = false;
}

void CARDHostSectorsPerPollSet(uint32_t sectors) {
  gPerPoll = sectors > 0 ? sectors : 1;
}

void CARDHostSerialSeedSet(uint64_t seed) {
  gSerialSeed = seed;
  gSerialCount = 0;
}

bool CARDHostCardMake(int32_t slot, int32_t megabits, bool formatted) {
  if (CardSlotGet(slot) == nullptr) return false;
  CardDirPrepare();
  return CardImageCreate(CardSlotPath(slot), megabits, formatted, CardSerialNext());
}

void CARDHostPull(int32_t slot) {
  if (CardSlot_* s = CardSlotGet(slot)) {
    // A second pull must not clear pullNoticed again, or the same pull would be acted on twice.
    if (s->pulled) return;
    s->pulled = true;
    s->pullNoticed = false;
  }
}

// Unlike a pull, this drops the mount at once, so no detach callback runs. Inserting a card does
// not clear dead; only a restart does.
void CARDHostPowerCut(int32_t slot) {
  if (CardSlot_* s = CardSlotGet(slot)) {
    s->dead = true;
    s->mounted = false;
    s->op = CardOp_{};
  }
}

void CARDHostInsert(int32_t slot) {
  CardSlot_* s = CardSlotGet(slot);
  if (s == nullptr) return;
  CardDirPrepare();
  CardImage_ image;
  // Only a missing file is replaced. A foreign file is left as it is and goes on answering wrong
  // device.
  if (CardImageLoad(CardSlotPath(slot), &image) == CARD_IMAGE_NONE)
    CardImageCreate(CardSlotPath(slot), 4, false, CardSerialNext());
  s->pulled = false;
  s->pullNoticed = true;
  s->foreignLogged = false;
}
// }======================================================================
