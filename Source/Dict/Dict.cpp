// Dictionaries: the load and unload callbacks of module 9, reading the block of the current
// font's language and skipping the others.
#include "Source/Dict/Dict.h"

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/Dict/DictLocal.h"
#include "Source/Font/Font.h"
#include "Source/Shell/ShellMem.h"
#include "Source/Text/Text.h"
#include "Source/World/World.h"

// Loads dictionary members, keeping just the strings and words of the current font's language.
// DictCreate reads the header, links a new record into this list and lets DictLoad read the
// matching block and skip the rest; it then registers the member and has the texts rebuilt. The
// font has to be current before the load, since without one each block is skipped and the
// dictionary stays empty. Failures go through DictFail, and both it and DictDestroy release a
// record with DictFree, which also takes half-filled ones.
TextCommonLinkList_ mDictObjList = {};

namespace {

constexpr uint32_t kDictIoSize = 12;
constexpr uint32_t kLangHdrIoSize = 8;
constexpr uint32_t kNoLanguage = 0xFFFFFFFFu;  // wanted without a current font: no block matches

// Raised before use, so the first dictionary gets 1; a load that fails in its blocks uses up a
// number too.
uint32_t gDictSerial = 0;

// One dictionary record being read: every size from the file is checked against the bytes the
// member file has left for the record before anything is allocated or read.
class DictLoad {
 public:
  // The bytes left are sampled once, before Header reads, so later checks subtract everything read
  // and skipped since then.
  explicit DictLoad(RwStream* stream) : stream_(stream), r_(stream), left_(VkiWorldMbrIoCbBytesLeftGet()) {}

  bool Header(uint32_t* guid, int32_t* rttiId, uint32_t* langQty) {
    *guid = r_.U32();
    *rttiId = r_.S32();
    *langQty = r_.U32();
    return r_.Ok();
  }
  // Reads the language blocks into dict.
  bool Blocks(VkiDictRec_* dict, uint32_t langQty, uint32_t wanted);
  uint32_t Consumed() const { return static_cast<uint32_t>(r_.Consumed() + skipped_); }

 private:
  bool Fits(uint64_t bytes) const { return bytes <= uint64_t{left_} - (r_.Consumed() + skipped_); }
  bool Skip(uint32_t size) {
    if (!Fits(size) || !DictSysStreamSkip(stream_, size)) return false;
    // The skip moves the stream directly, not through the reader, so these bytes are counted here
    // for Fits and Consumed.
    skipped_ += size;
    return true;
  }
  bool Block();
  bool Strings(uint32_t count);
  bool Words(uint32_t count);
  uint16_t* U16Array(uint32_t count);

  RwStream* stream_;
  BeStreamReader r_;
  VkiDictRec_* dict_ = nullptr;
  uint32_t left_;
  uint64_t skipped_ = 0;
};

// The first block in the wanted language is read; its size field is not consulted.
bool DictLoad::Blocks(VkiDictRec_* dict, uint32_t langQty, uint32_t wanted) {
  dict_ = dict;
  bool read = false;
  for (uint32_t b = 0; b < langQty; ++b) {
    if (!Fits(kLangHdrIoSize)) return false;
    uint32_t langId = r_.U32();
    uint32_t size = r_.U32();
    if (!r_.Ok()) return false;
    // With blocks in languages 0, 2, 2 and 2 wanted, the first is skipped, the second read and the
    // third skipped. If none matches, the load still succeeds with empty arrays.
    bool ok = langId != wanted || read ? Skip(size) : Block();
    if (!ok) return false;
    read = read || langId == wanted;
  }
  return true;
}

bool DictLoad::Block() {
  if (!Fits(8)) return false;
  uint32_t stringCnt = r_.U32();
  uint32_t wordCnt = r_.U32();
  // Each string and each word takes at least its 4-byte header.
  if (!r_.Ok() || !Fits(4 * (uint64_t{stringCnt} + wordCnt))) return false;
  // Strings come before words in the block, so this order follows the stream.
  return Strings(stringCnt) && Words(wordCnt);
}

uint16_t* DictLoad::U16Array(uint32_t count) {
  // The product is widened first: a count of 0x80000000 needs 0x100000000 bytes, which would wrap
  // to 0 in 32 bits.
  if (!Fits(2 * uint64_t{count})) return nullptr;
  auto* arr = static_cast<uint16_t*>(VkiShellMemMalloc(2 * count));
  if (arr != nullptr) r_.U16Array(arr, count);
  return arr;
}

bool DictLoad::Strings(uint32_t count) {
  if (count == 0) return true;
  dict_->stringArr = static_cast<VkiDictStringRec_*>(VkiShellMemCalloc(count, sizeof(VkiDictStringRec_)));
  if (dict_->stringArr == nullptr) return false;
  // Set before the entries are filled, so that after a failure half way DictFree still visits the
  // arrays already made; the zeroed allocation leaves the other entries null.
  dict_->stringCnt = count;
  for (uint32_t i = 0; i < count; ++i) {
    VkiDictStringRec_& s = dict_->stringArr[i];
    uint32_t n = r_.U32();
    if (!r_.Ok()) return false;
    if (n == 0) continue;
    s.wordIndexArr = U16Array(n);
    if (s.wordIndexArr == nullptr) return false;
    s.wordIndexCnt = n;
    // Tested after the array is stored in the entry, so that a short read leaves it for DictFree
    // to release.
    if (!r_.Ok()) return false;
  }
  return true;
}

bool DictLoad::Words(uint32_t count) {
  if (count == 0) return true;
  dict_->wordArr = static_cast<VkiDictWordRec_*>(VkiShellMemCalloc(count, sizeof(VkiDictWordRec_)));
  if (dict_->wordArr == nullptr) return false;
  dict_->wordCnt = count;
  for (uint32_t i = 0; i < count; ++i) {
    VkiDictWordRec_& w = dict_->wordArr[i];
    // Unlike a string's 32-bit count, this one is 16 bits wide and shares the 4-byte header with
    // the font offset index.
    uint16_t n = r_.U16();
    w.fontOffsetIndex = r_.U16();
    if (!r_.Ok()) return false;
    if (n == 0) continue;
    w.charIndexArr = U16Array(n);
    if (w.charIndexArr == nullptr) return false;
    w.charIndexCnt = n;
    if (!r_.Ok()) return false;
  }
  return true;
}

uint32_t DictFail(VkiDictRec_* dict, uint32_t guid) {
  VkLog(VK_LOG_ERROR, "dict: member %04x could not be loaded: its language blocks are short or too large\n",
        guid);
  if (dict != nullptr) DictFree(dict);
  return 0;
}

uint32_t DictCreate(RwStream* stream) {
  DictLoad load(stream);
  uint32_t guid = 0, langQty = 0;
  int32_t rttiId = 0;
  // After a failed header read the identifier cannot be relied on, so the log names the member
  // being loaded.
  if (!load.Header(&guid, &rttiId, &langQty)) return DictFail(nullptr, VkiWorldMbrCurGuidGet());
  auto* dict = static_cast<VkiDictRec_*>(VkiShellMemCalloc(1, sizeof(VkiDictRec_)));
  if (dict == nullptr) return DictFail(nullptr, guid);
  dict->objHdrRec.module = VKE_MODULE_ID_DICT;
  dict->objHdrRec.guidObj = guid;
  dict->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(rttiId);
  dict->loadSerial = ++gDictSerial;
  // Linked before the blocks are read, because DictFree detaches the node on the failure path as
  // well.
  TextCommonLinkAdd(&mDictObjList, &dict->objListNode, dict);
  const VkiFontObj_* font = VkiFontCurrentGet();
  if (!load.Blocks(dict, langQty, font != nullptr ? font->langId : kNoLanguage)) return DictFail(dict, guid);
  VkiWorldMbrSet(&dict->objHdrRec);
  // Comes after the registration, so that a look-up by this identifier can find the new dictionary
  // during the rebuild.
  VkiTextRebuildAll(guid);
  return load.Consumed();
}

void DictDestroy(VkeObjHdrRec_* hdr) {
  if (hdr != nullptr) DictFree(reinterpret_cast<VkiDictRec_*>(hdr));
}

const VkiWorldMbrIoRec_ kDictIo = {DictCreate, DictDestroy};

}  // namespace

// Inner arrays go before the outer ones that hold their pointers, and the node is detached before
// the record containing it is freed. The null checks cover a record that failed before its arrays
// were made.
void DictFree(VkiDictRec_* dict) {
  for (uint32_t i = 0; dict->stringArr != nullptr && i < dict->stringCnt; ++i)
    VkiShellMemFree(dict->stringArr[i].wordIndexArr);
  for (uint32_t i = 0; dict->wordArr != nullptr && i < dict->wordCnt; ++i)
    VkiShellMemFree(dict->wordArr[i].charIndexArr);
  VkiShellMemFree(dict->stringArr);
  VkiShellMemFree(dict->wordArr);
  TextCommonLinkDetach(&dict->objListNode);
  VkiShellMemFree(dict);
}

void VkiDictModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_DICT, &kDictIo);
  // Empties the list without freeing anything, so boot has to run before any dictionary is loaded.
  mDictObjList.nodeHeadPtr = nullptr;
}

void VkiDictModuleQuit() {}

VkiDictRec_* VkiDictGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_DICT) return nullptr;
  return reinterpret_cast<VkiDictRec_*>(hdr);
}
