// Card members: the main and icon records of module 5, their look-ups and the title lines.
#include <cstdlib>
#include <cstring>

#include "Base/Log.h"
#include "Source/Card/CardLocal.h"
#include "Source/Common/BeStream.h"
#include "Source/World/World.h"

namespace {

// A 32-byte name or title from the file, terminated within its field whatever the file holds.
void FieldRead(BeStreamReader& r, char* field) {
  r.Bytes(field, CARD_NAME_SIZE);
  field[CARD_NAME_SIZE - 1] = '\0';
}

// Called once the whole record has been read, just before VkiWorldMbrSet registers it.
void HeaderFill(CardRec_* card, uint32_t guid, int32_t rttiId, uint32_t typeFlag) {
  card->objHdrRec.module = VKE_MODULE_ID_CARD;
  card->objHdrRec.guidObj = guid;
  card->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(rttiId);
  card->typeFlag = typeFlag;
}

// Reads the 396 bytes after the kind byte: 8 for the two ids, 96 for three names, 8 x 36 for the
// sub-file table and 4 for the icon reference. Returns the bytes consumed, kind byte included
// (397), or 0 on failure.
uint32_t CardSysMainCreate(RwStream* stream) {
  auto* main = static_cast<CardSysMainRec_*>(std::calloc(1, sizeof(CardSysMainRec_)));
  if (main == nullptr) return 0;
  BeStreamReader r(stream);
  uint32_t guid = r.U32();
  int32_t rttiId = r.S32();
  FieldRead(r, main->folderName);
  FieldRead(r, main->gameTitle1);
  FieldRead(r, main->gameTitle2);
  for (CardDirFileInfo_& f : main->fileInfoArr) {
    FieldRead(r, f.filename);
    f.maxSize = r.U32();
  }
  main->guidIconId = r.S32();
  // One test covers all the reads above; a short record is freed before anything else can refer to
  // it.
  if (!r.Ok()) {
    VkLog(VK_LOG_ERROR, "card: the main record of member %04x is short\n", VkiWorldMbrCurGuidGet());
    std::free(main);
    return 0;
  }
  HeaderFill(&main->card, guid, rttiId, CARD_TYPE_MAIN);
  VkiWorldMbrSet(&main->card.objHdrRec);
  return 1 + CARD_MAIN_IO_SIZE;
}

uint32_t CardSysIconCreate(RwStream* stream) {
  BeStreamReader r(stream);
  uint32_t guid = r.U32();
  int32_t rttiId = r.S32();
  // The file holds all four as 16-bit values, though the banner format is kept in 8 bits. With an
  // icon of 4096 bytes the check below asks for 1 + 16 + 4096 = 4113 bytes.
  uint16_t banner = r.U16(), format = r.U16(), speed = r.U16(), size = r.U16();
  // The data size comes from the file: it must fit in what the file has left.
  if (!r.Ok() || 1 + CARD_ICON_IO_SIZE + uint32_t{size} > VkiWorldMbrIoCbBytesLeftGet()) {
    VkLog(VK_LOG_ERROR, "card: the icon record of member %04x is short\n", VkiWorldMbrCurGuidGet());
    return 0;
  }
  auto* icon = static_cast<CardSysIconRec_*>(std::calloc(1, sizeof(CardSysIconRec_)));
  // An empty icon still gets one byte, because calloc of 0 may return null and would look like a
  // failed allocation.
  uint8_t* data = static_cast<uint8_t*>(std::calloc(size != 0 ? size : 1, 1));
  if (icon != nullptr && data != nullptr) r.Bytes(data, size);
  if (icon == nullptr || data == nullptr || !r.Ok()) {
    VkLog(VK_LOG_ERROR, "card: the icon record of member %04x cannot be read\n", VkiWorldMbrCurGuidGet());
    // Either pointer may be null here, which free accepts.
    std::free(data);
    std::free(icon);
    return 0;
  }
  HeaderFill(&icon->card, guid, rttiId, CARD_TYPE_ICON);
  icon->bannerFormat = static_cast<uint8_t>(banner);
  icon->iconFormat = format;
  icon->iconSpeed = speed;
  icon->iconDataSize = size;
  // The record owns this block from here on; CardDestroy frees it.
  icon->iconDataPtr = data;
  VkiWorldMbrSet(&icon->card.objHdrRec);
  return 1 + CARD_ICON_IO_SIZE + size;
}

uint32_t CardSysCreate(RwStream* stream, uint8_t kind) {
  if (kind == CARD_TYPE_MAIN) return CardSysMainCreate(stream);
  if (kind == CARD_TYPE_ICON) return CardSysIconCreate(stream);
  VkLog(VK_LOG_ERROR, "card: member %04x has a card record of kind %u\n", VkiWorldMbrCurGuidGet(), kind);
  return 0;
}

uint32_t CardCreate(RwStream* stream) {
  // Takes only the kind byte; the create functions go on from there with readers of their own on
  // the same stream.
  BeStreamReader r(stream);
  uint8_t kind = r.U8();
  return r.Ok() ? CardSysCreate(stream, kind) : 0;
}

void CardDestroy(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr) return;
  auto* card = reinterpret_cast<CardRec_*>(hdr);
  // The icon data goes first, as its pointer is inside the record. The casts hold because CardRec_
  // is the first member of both record types and the object header is the first member of
  // CardRec_.
  if (card->typeFlag == CARD_TYPE_ICON) std::free(reinterpret_cast<CardSysIconRec_*>(card)->iconDataPtr);
  std::free(card);
}

// Checks module and type before handing out the record, so a main member's guid asked for as an
// icon gives null rather than a wrongly cast pointer.
CardRec_* CardGet(uint32_t guid, uint32_t typeFlag) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_CARD) return nullptr;
  auto* card = reinterpret_cast<CardRec_*>(hdr);
  return card->typeFlag == typeFlag ? card : nullptr;
}

const VkiWorldMbrIoRec_ kCardIo = {CardCreate, CardDestroy};

}  // namespace

void CardIoInstall() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_CARD, &kCardIo);
}

CardSysMainRec_* CardSysMainGet(uint32_t guidCard) {
  return reinterpret_cast<CardSysMainRec_*>(CardGet(guidCard, CARD_TYPE_MAIN));
}

CardSysIconRec_* CardSysIconObjGet(uint32_t guidCard) {
  CardSysMainRec_* main = CardSysMainGet(guidCard);
  if (main == nullptr) return nullptr;
  // guidIconId is an index relative to the main member, not a guid, and must be resolved before
  // the look-up.
  uint32_t guid = VkiWorldMbrRefGuidGet(&main->card.objHdrRec, main->guidIconId);
  return reinterpret_cast<CardSysIconRec_*>(CardGet(guid, CARD_TYPE_ICON));
}

void CardNameCopy(char* field, const char* text) {
  // A text of 40 characters gives 31 copied and one zero; "ABC" gives 3 copied and 29 zeros. Null
  // clears the field.
  size_t n = text != nullptr ? strnlen(text, CARD_NAME_SIZE - 1) : 0;
  if (n > 0) std::memcpy(field, text, n);
  std::memset(field + n, 0, CARD_NAME_SIZE - n);
}

void CardSysTitle1Set(uint32_t guidCard, const char* text) {
  CardSysMainRec_* main = CardSysMainGet(guidCard);
  // A null text leaves the title as it is, while an empty one blanks it.
  if (main != nullptr && text != nullptr) CardNameCopy(main->gameTitle1, text);
}

void CardSysTitle2Set(uint32_t guidCard, const char* text) {
  CardSysMainRec_* main = CardSysMainGet(guidCard);
  if (main != nullptr && text != nullptr) CardNameCopy(main->gameTitle2, text);
}
