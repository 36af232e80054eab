// The save buffer: a chain of 2048-byte nodes holding typed values, and its checksum byte.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Source/Card/CardLocal.h"

// Stores a save's bytes in a linked chain that grows at the tail as data is written and is read
// back from the head through one shared position. That position counts bytes from the start of the
// whole chain, while the current-node pointer must name the node it falls in, so the two move
// together. Scripts pass through state-checked wrappers; the card jobs use the internal versions
// directly.
CardBuffer_* mCardBuffHeadPtr = nullptr;
CardBuffer_* mCardBuffTailPtr = nullptr;
CardBuffer_* mCardBuffCurrPtr = nullptr;
uint32_t mCardBuffIndex = 0;
uint32_t mCardBuffSize = 0;
// Counts bytes really written, while mCardBuffSize counts whole nodes: after 3000 bytes these are
// 3000 and 4096.
uint32_t mCardFileSize = 0;

namespace {

uint8_t ByteSum() {
  uint32_t sum = 0, left = mCardFileSize;
  for (CardBuffer_* n = mCardBuffHeadPtr; n != nullptr && left > 0; n = n->nextPtr) {
    uint32_t take = std::min(CARD_BUFF_NODE_SIZE, left);
    for (uint32_t i = 0; i < take; ++i) sum += n->data[i];
    left -= take;
  }
  return static_cast<uint8_t>(sum);
}

}  // namespace

int32_t CardBufferExpand() {
  if (mCardBuffSize > UINT32_MAX - CARD_BUFF_NODE_SIZE) return 0;
  // Zeroed memory is required, since a read may run past the data into the rest of the last node.
  auto* node = static_cast<CardBuffer_*>(std::calloc(1, sizeof(CardBuffer_)));
  if (node == nullptr) return 0;
  if (mCardBuffTailPtr != nullptr)
    mCardBuffTailPtr->nextPtr = node;
  else
    mCardBuffHeadPtr = node;
  mCardBuffTailPtr = node;
  mCardBuffSize += CARD_BUFF_NODE_SIZE;
  return 1;
}

int32_t CardBufferInternalWrite(const void* dataPtr, uint32_t dataSize) {
  const auto* src = static_cast<const uint8_t*>(dataPtr);
  while (dataSize > 0) {
    // Position equal to capacity means the chain is empty or its last node is full. If growing
    // fails here, the bytes already copied stay counted, so the buffer holds a partial value.
    if (mCardBuffIndex == mCardBuffSize) {
      if (!CardBufferExpand()) return 0;
      mCardBuffCurrPtr = mCardBuffTailPtr;
    }
    uint32_t room = mCardBuffSize - mCardBuffIndex;
    uint32_t take = std::min(room, dataSize);
    std::memcpy(mCardBuffTailPtr->data + mCardBuffIndex % CARD_BUFF_NODE_SIZE, src, take);
    mCardBuffIndex += take;
    mCardFileSize += take;
    src += take;
    dataSize -= take;
  }
  return 1;
}

// A read that would run past the last node fails whole; one that only runs past the data, within
// the last node, gives the node's zeros there.
int32_t CardBufferInternalRead(void* dataPtr, uint32_t dataSize) {
  if (mCardBuffIndex >= mCardFileSize || mCardBuffCurrPtr == nullptr) return 0;
  if (uint64_t{mCardBuffIndex} + dataSize > mCardBuffSize) return 0;
  auto* dst = static_cast<uint8_t*>(dataPtr);
  while (dataSize > 0) {
    if (mCardBuffCurrPtr == nullptr) return 0;
    uint32_t offset = mCardBuffIndex % CARD_BUFF_NODE_SIZE;
    uint32_t room = CARD_BUFF_NODE_SIZE - offset;
    // Reading 16 bytes at position 2040 copies 8, steps to the next node, then copies 8 more and
    // ends at 2056. A read that ends exactly on a node's edge takes the path below, so the current
    // node advances too.
    if (room > dataSize) {
      std::memcpy(dst, mCardBuffCurrPtr->data + offset, dataSize);
      mCardBuffIndex += dataSize;
      return 1;
    }
    std::memcpy(dst, mCardBuffCurrPtr->data + offset, room);
    mCardBuffCurrPtr = mCardBuffCurrPtr->nextPtr;  // null after the last node
    mCardBuffIndex += room;
    dst += room;
    dataSize -= room;
  }
  return 1;
}

int32_t CardBufferWrite(const void* dataPtr, uint32_t dataSize) {
  if (mCardState != CARD_STATE_WRITE_OPEN) return 0;
  return CardBufferInternalWrite(dataPtr, dataSize);
}

int32_t CardBufferRead(void* dataPtr, uint32_t dataSize) {
  if (mCardState != CARD_STATE_READ_DONE) return 0;
  return CardBufferInternalRead(dataPtr, dataSize);
}

int32_t CardBufferRewind() {
  if (mCardState != CARD_STATE_READ_DONE) return 0;
  mCardBuffIndex = 0;
  mCardBuffCurrPtr = mCardBuffHeadPtr;
  return 1;
}

void CardBufferRelease() {
  for (CardBuffer_* n = mCardBuffHeadPtr; n != nullptr;) {
    // Fetched before the node is freed, as the link lies inside it.
    CardBuffer_* next = n->nextPtr;
    std::free(n);
    n = next;
  }
  mCardBuffHeadPtr = mCardBuffTailPtr = mCardBuffCurrPtr = nullptr;
  mCardBuffIndex = mCardBuffSize = mCardFileSize = 0;
}

int32_t CardBufferFree() {
  // A running job still uses the chain, so freeing it is refused until the state changes.
  if (mCardState == CARD_STATE_READ || mCardState == CARD_STATE_WRITE) return 0;
  CardBufferRelease();
  return 1;
}

int32_t CardBufferChecksumWrite() {
  if (mCardState != CARD_STATE_WRITE_OPEN) return 0;
  // Makes the total come out at the target modulo 256. If the data sums to 300, ByteSum gives 44
  // and the byte is the target less 44. It must be the last write, as later bytes would change the
  // sum.
  uint8_t sum = static_cast<uint8_t>(CARD_CHECKSUM_TARGET - ByteSum());
  return CardBufferWrite(&sum, 1);
}

int32_t CardBufferChecksumVerify() {
  if (mCardState != CARD_STATE_READ_DONE) return 0;
  return ByteSum() == CARD_CHECKSUM_TARGET ? 1 : 0;
}
