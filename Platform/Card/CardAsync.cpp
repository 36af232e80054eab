// The asynchronous calls: each starts a call the slot runs, moved on by the result polls.
#include <cstdlib>
#include <cstring>

#include "Base/Log.h"
#include "Platform/Card/CardLocal.h"

namespace {

// Starts `op` when nothing runs; READY, or the answer that refuses it.
int32_t Start(int32_t chan, const CardOp_& op) {
  CardSlot_* s;
  int32_t r = CardEnter(chan, &s, true);
  if (r != CARD_RESULT_READY) return r;
  // Asking also steps the running call, so a pending create or delete ends here and frees the slot
  // for `op`; a read or write with sectors left answers BUSY.
  if (CardRunning(chan, s)) return CARD_RESULT_BUSY;
  s->op = op;
  return CARD_RESULT_READY;
}

int32_t Finish(CardSlot_* s, int32_t result) {
  // Clearing the op marks the slot idle: later polls find CARD_OP_NONE and answer the kept result
  // instead of running the call again.
  s->op = CardOp_{};
  return CardDone(s, result);
}

// Callers change `s->image` first, so that the slot's file has the new directory before the call
// answers READY.
int32_t SystemStore(int32_t chan, CardSlot_* s) {
  return CardImageSystemStore(CardSlotPath(chan), s->image) ? CARD_RESULT_READY : CARD_RESULT_IOERROR;
}

int32_t MountEnd(int32_t chan, CardSlot_* s) {
  // Loaded into a local image, so a mount that fails leaves `s->image` as it was; it also drops
  // the detach callback, since no card is there to be pulled.
  CardImage_ image;
  int32_t r = CardPresent(chan, s, &image);
  if (r != CARD_RESULT_READY) {
    s->detach = nullptr;
    return r;
  }
  s->image = image;
  // Set before CardUsable judges the card: one it finds broken or wrongly encoded must stay
  // mounted, because FormatEnd refuses a card that is not.
  s->mounted = true;
  return CardUsable(s);
}

// The first run of free sectors long enough, or 0.
uint32_t RunFind(const CardImage_& image, uint32_t sectors) {
  uint32_t total = CardImageSectors(image.megabits);
  // Starts at 1, so sector 0 is never handed out and 0 can mean that no run was found.
  for (uint32_t start = 1; start + sectors <= total;) {
    uint32_t next = 0;
    for (const CardEntry_& e : image.dir) {
      uint32_t end = e.firstSector + e.length / CARD_SECTOR_SIZE;
      // Takes the furthest end among the files that overlap the run; any start before that end
      // would still overlap the same file. With files in sectors 1-2 and 5-7 and 3 sectors wanted,
      // start goes 1, 3, 8: the gap at 3-4 is too short.
      if (e.name[0] != '\0' && e.firstSector < start + sectors && end > start && end > next) next = end;
    }
    if (next == 0) return start;
    start = next;
  }
  return 0;
}

int32_t CreateEnd(int32_t chan, CardSlot_* s) {
  CardOp_& op = s->op;
  int32_t r = CardUsable(s);
  if (r != CARD_RESULT_READY) return r;
  // All refusals come before the entry is touched, so a refused create leaves the directory
  // unchanged. A name already present wins over a full directory, and that over missing space.
  if (CardEntryFind(s->image, op.name) >= 0) return CARD_RESULT_EXIST;
  int32_t fileNo = -1;
  for (int32_t i = 0; i < CARD_DIR_QTY && fileNo < 0; ++i)
    if (s->image.dir[i].name[0] == '\0') fileNo = i;
  if (fileNo < 0 || s->faults.dirFull) return CARD_RESULT_NOENT;
  // Rounds up in 64 bits: a size close to the 32-bit limit would otherwise wrap to a tiny sector
  // count. One byte over a sector gives 2 sectors.
  uint64_t sectors = (uint64_t{op.size} + CARD_SECTOR_SIZE - 1) / CARD_SECTOR_SIZE;
  // Equal is refused too, because RunFind starts at sector 1 and so has at most one sector less
  // than the card. The test also keeps the cast to 32 bits below exact.
  if (sectors >= CardImageSectors(s->image.megabits)) return CARD_RESULT_INSSPACE;
  uint32_t first = s->faults.full ? 0 : RunFind(s->image, static_cast<uint32_t>(sectors));
  if (first == 0) return CARD_RESULT_INSSPACE;
  CardEntry_& e = s->image.dir[fileNo];
  e = CardEntry_{};
  std::memcpy(e.name, op.name, CARD_FILENAME_MAX);
  e.firstSector = first;
  e.length = static_cast<uint32_t>(sectors) * CARD_SECTOR_SIZE;
  r = SystemStore(chan, s);
  // The caller's file info is filled in only after the store, so after a failure its `chan` is
  // still the -1 that CARDCreateAsync put there.
  if (r != CARD_RESULT_READY) return r;
  *op.info = CARDFileInfo{chan, fileNo, e.length, 0};
  return CARD_RESULT_READY;
}

int32_t StatusEnd(int32_t chan, CardSlot_* s) {
  int32_t r = CardUsable(s);
  if (r != CARD_RESULT_READY) return r;
  // The index needs no range check here: CARDSetStatusAsync made it before the call started. The
  // entry may still be empty.
  CardEntry_& e = s->image.dir[s->op.fileNo];
  if (e.name[0] == '\0') return CARD_RESULT_NOFILE;
  e.bannerFormat = s->op.stat.bannerFormat;
  e.iconAddr = s->op.stat.iconAddr;
  e.iconFormat = s->op.stat.iconFormat;
  e.iconSpeed = s->op.stat.iconSpeed;
  e.commentAddr = s->op.stat.commentAddr;
  return SystemStore(chan, s);
}

int32_t DeleteEnd(int32_t chan, CardSlot_* s) {
  int32_t r = CardUsable(s);
  if (r != CARD_RESULT_READY) return r;
  int32_t fileNo = CardEntryFind(s->image, s->op.name);
  if (fileNo < 0) return CARD_RESULT_NOFILE;
  // Emptying the entry is enough to free its sectors, as RunFind passes over entries without a
  // name.
  s->image.dir[fileNo] = CardEntry_{};
  return SystemStore(chan, s);
}

// Formatting mends a broken or wrongly encoded card.
int32_t FormatEnd(int32_t chan, CardSlot_* s) {
  if (!s->mounted) return CARD_RESULT_NOCARD;
  // A fresh image gives an empty directory; only the card's size is carried over from the old one.
  CardImage_ image = {};
  image.megabits = s->image.megabits;
  image.serial = CardSerialNext();
  image.formatted = true;
  s->image = image;
  if (s->faults.condition != CARD_HOST_DEVICE) s->faults.condition = CARD_HOST_SOUND;
  return SystemStore(chan, s);
}

// A cut before the sector at `done`: a pull is noticed at once; a power cut leaves a card that
// answers nothing, or from the control file ends the run.
bool CutApply(int32_t chan, CardSlot_* s) {
  const CardOp_& op = s->op;
  // A negative `cutAt` means no cut. With 3, sectors 0 to 2 are written and the cut comes before
  // the fourth; with 0 nothing is written.
  if (op.cutAt < 0 || op.done != uint32_t(op.cutAt)) return false;
  if (op.cut == CARD_HOST_CUT_PULL) {
    CARDHostPull(chan);
    CardSlot_* ignored;
    CardEnter(chan, &ignored, false);  // notices the pull: the write ends with NOCARD
    return true;
  }
  if (op.cutFromFile) {
    VkLog(VK_LOG_ERROR, "card: power cut in slot %d after %u sectors; the run ends\n", chan, s->op.done);
    // _Exit runs no destructors and no atexit handlers, so no cleanup code gets to touch the card
    // after the cut.
    std::_Exit(1);  // a failure ended the run
  }
  s->dead = true;
  s->mounted = false;
  // Ends the call here, which leaves CARD_OP_NONE for CardOpStep to see, so that it does not
  // finish the call a second time.
  Finish(s, CARD_RESULT_NOCARD);
  return true;
}

// Moves a read or write on by up to the sectors of one poll; true once it has ended.
bool SectorsStep(int32_t chan, CardSlot_* s, int32_t* result) {
  CardOp_& op = s->op;
  for (uint32_t k = 0;; ++k) {
    // Tested before the end of the call, so a cut set at exactly the sector count still strikes,
    // after the last sector but before READY.
    if (CutApply(chan, s)) {
      *result = s->result;
      return true;
    }
    // Tested before the poll's allowance: 4 sectors at 2 a poll end in the second poll, with no
    // third one just to learn the result.
    if (op.done == op.sectors) {
      *result = CARD_RESULT_READY;
      return true;
    }
    if (k == CardPerPollGet()) return false;
    // The failing sector itself is not moved; those before it have been read or written already.
    if (op.done == op.ioErrorAt) {
      *result = CARD_RESULT_IOERROR;
      return true;
    }
    // `sector` counts from the start of the card, `at` from the start of the caller's buffer.
    uint32_t sector = op.firstSector + op.done;
    uint32_t at = op.done * CARD_SECTOR_SIZE;
    bool ok = op.kind == CARD_OP_READ ? CardImageSectorRead(CardSlotPath(chan), sector, op.readBuf + at)
                                      : CardImageSectorWrite(CardSlotPath(chan), sector, op.writeBuf + at);
    if (!ok) {
      *result = CARD_RESULT_IOERROR;
      return true;
    }
    ++op.done;
  }
}

}  // namespace

// Does the work of one poll. Reads and writes may need several; the other calls do all their work
// in one step and finish below.
int32_t CardOpStep(int32_t chan, CardSlot_* s) {
  int32_t r = CARD_RESULT_READY;
  switch (s->op.kind) {
    case CARD_OP_MOUNT:
      r = MountEnd(chan, s);
      break;
    case CARD_OP_CHECK:
      r = CardUsable(s);
      break;
    case CARD_OP_CREATE:
      r = CreateEnd(chan, s);
      break;
    case CARD_OP_STATUS:
      r = StatusEnd(chan, s);
      break;
    case CARD_OP_DELETE:
      r = DeleteEnd(chan, s);
      break;
    case CARD_OP_FORMAT:
      r = FormatEnd(chan, s);
      break;
    case CARD_OP_READ:
    case CARD_OP_WRITE:
      if (!SectorsStep(chan, s, &r)) return CARD_RESULT_BUSY;
      if (s->op.kind == CARD_OP_NONE) return s->result;  // a cut has ended it already
      break;
    default:
      return s->result;
  }
  return Finish(s, r);
}

// More than a question: it steps the call first, and answers true only if that did not end it.
bool CardRunning(int32_t chan, CardSlot_* s) {
  if (s->op.kind == CARD_OP_NONE) return false;
  CardOpStep(chan, s);
  return s->op.kind != CARD_OP_NONE;
}

namespace {

// The file a read or write names, checked; READY with its entry.
int32_t FileOpCheck(const CARDFileInfo* info, int32_t length, int32_t offset, const CardEntry_** entry) {
  if (info == nullptr || info->chan < 0) return CARD_RESULT_NOFILE;
  CardSlot_* s = CardSlotGet(info->chan);
  if (s == nullptr) return CARD_RESULT_FATAL_ERROR;
  int32_t r = CardUsable(s);
  if (r != CARD_RESULT_READY) return r;
  if (info->fileNo < 0 || info->fileNo >= CARD_DIR_QTY || s->image.dir[info->fileNo].name[0] == '\0')
    return CARD_RESULT_NOFILE;
  const CardEntry_& e = s->image.dir[info->fileNo];
  // The signs are tested first, so the casts see no negative value, and the 64-bit sum cannot
  // overflow. The limit is the length in the card's directory, not the one in the caller's file
  // info.
  if (length <= 0 || offset < 0 || length % CARD_SECTOR_SIZE != 0 || offset % CARD_SECTOR_SIZE != 0 ||
      uint64_t(offset) + uint64_t(length) > e.length)
    return CARD_RESULT_LIMIT;
  *entry = &e;
  return CARD_RESULT_READY;
}

int32_t SectorsStart(CARDFileInfo* info, uint8_t* readBuf, const uint8_t* writeBuf, int32_t length,
                     int32_t offset) {
  if (info == nullptr || info->chan < 0) return CARD_RESULT_NOFILE;
  CardSlot_* s;
  int32_t r = CardEnter(info->chan, &s, true);
  if (r != CARD_RESULT_READY) return r;
  if (CardRunning(info->chan, s)) return CARD_RESULT_BUSY;
  const CardEntry_* e = nullptr;
  r = FileOpCheck(info, length, offset, &e);
  if (r != CARD_RESULT_READY) return CardDone(s, r);
  CardOp_ op;
  // The callers pass exactly one buffer that is not null, and that one decides the kind. It is
  // kept by pointer, so it must stay valid until the call has ended.
  op.kind = readBuf != nullptr ? CARD_OP_READ : CARD_OP_WRITE;
  op.readBuf = readBuf;
  op.writeBuf = writeBuf;
  // For a file that begins at sector 5, an offset of 2 sectors and a length of 3 cover sectors 7
  // to 9.
  op.firstSector = e->firstSector + uint32_t(offset) / CARD_SECTOR_SIZE;
  op.sectors = uint32_t(length) / CARD_SECTOR_SIZE;
  // Counts down over reads and writes alike that pass the checks: 1 fails the next one. The error
  // falls halfway, so of 4 sectors 2 are moved, and of 1 none.
  if (s->faults.ioErrorNth > 0 && --s->faults.ioErrorNth == 0) op.ioErrorAt = op.sectors / 2;
  if (op.kind == CARD_OP_WRITE && s->faults.cutSectors >= 0) {  // armed for this write only
    op.cutAt = s->faults.cutSectors;
    op.cut = s->faults.cut;
    op.cutFromFile = s->faults.cutFromFile;
    s->faults.cutSectors = -1;
  }
  s->op = op;
  return CARD_RESULT_READY;
}

}  // namespace

int32_t CARDMountAsync(int32_t chan, void* workArea, CARDCallback detachCallback, CARDCallback) {
  if (workArea == nullptr) return CARD_RESULT_FATAL_ERROR;
  int32_t r = Start(chan, CardOp_{CARD_OP_MOUNT});
  // Stored only after Start, which may step an earlier mount to its end; if that one fails,
  // MountEnd clears `detach` and would wipe the new callback.
  if (r == CARD_RESULT_READY) CardSlotGet(chan)->detach = detachCallback;
  return r;
}

int32_t CARDMount(int32_t chan, void* workArea, CARDCallback detachCallback) {
  int32_t r = CARDMountAsync(chan, workArea, detachCallback, nullptr);
  if (r != CARD_RESULT_READY) return r;
  // Each poll does the work itself, so this loop drives the mount to its end and waits on no other
  // thread.
  while ((r = CARDGetResultCode(chan)) == CARD_RESULT_BUSY) {
  }
  return r;
}

// The callback is not used; callers learn the result by polling CARDGetResultCode.
int32_t CARDCheckAsync(int32_t chan, CARDCallback) {
  return Start(chan, CardOp_{CARD_OP_CHECK});
}

int32_t CARDCheck(int32_t chan) {
  int32_t r = CARDCheckAsync(chan, nullptr);
  if (r != CARD_RESULT_READY) return r;
  while ((r = CARDGetResultCode(chan)) == CARD_RESULT_BUSY) {
  }
  return r;
}

int32_t CARDCreateAsync(int32_t chan, const char* fileName, uint32_t size, CARDFileInfo* fileInfo,
                        CARDCallback) {
  if (fileInfo == nullptr) return CARD_RESULT_FATAL_ERROR;
  fileInfo->chan = -1;
  if (!CardNameFits(fileName)) return CARD_RESULT_NAMETOOLONG;
  if (size == 0) return CARD_RESULT_LIMIT;
  CardOp_ op;
  op.kind = CARD_OP_CREATE;
  // Written when a later step completes the create, so the caller's file info must outlive the
  // call. The name is copied and need not.
  op.info = fileInfo;
  std::strncpy(op.name, fileName, CARD_FILENAME_MAX - 1);
  op.size = size;
  return Start(chan, op);
}

int32_t CARDReadAsync(CARDFileInfo* fileInfo, void* buf, int32_t length, int32_t offset, CARDCallback) {
  // Refused here because SectorsStart tells a read from a write by which buffer is null.
  if (buf == nullptr) return CARD_RESULT_FATAL_ERROR;
  return SectorsStart(fileInfo, static_cast<uint8_t*>(buf), nullptr, length, offset);
}

int32_t CARDWriteAsync(CARDFileInfo* fileInfo, const void* buf, int32_t length, int32_t offset,
                       CARDCallback) {
  if (buf == nullptr) return CARD_RESULT_FATAL_ERROR;
  return SectorsStart(fileInfo, nullptr, static_cast<const uint8_t*>(buf), length, offset);
}

int32_t CARDSetStatusAsync(int32_t chan, int32_t fileNo, CARDStat* stat, CARDCallback) {
  if (stat == nullptr || fileNo < 0 || fileNo >= CARD_DIR_QTY) return CARD_RESULT_NOFILE;
  CardOp_ op;
  op.kind = CARD_OP_STATUS;
  op.fileNo = fileNo;
  // Copied, so the caller may reuse its CARDStat as soon as this returns.
  op.stat = *stat;
  return Start(chan, op);
}

int32_t CARDDeleteAsync(int32_t chan, const char* fileName, CARDCallback) {
  if (!CardNameFits(fileName)) return CARD_RESULT_NAMETOOLONG;
  CardOp_ op;
  op.kind = CARD_OP_DELETE;
  std::strncpy(op.name, fileName, CARD_FILENAME_MAX - 1);
  // The name is looked up only when the call is stepped, so a missing file shows as NOFILE in a
  // later poll, not in this answer.
  return Start(chan, op);
}

int32_t CARDFormatAsync(int32_t chan, CARDCallback) {
  return Start(chan, CardOp_{CARD_OP_FORMAT});
}

int32_t CARDGetResultCode(int32_t chan) {
  CardSlot_* s;
  int32_t r = CardEnter(chan, &s, false);
  if (r != CARD_RESULT_READY) return r;
  return s->op.kind == CARD_OP_NONE ? s->result : CardOpStep(chan, s);
}
