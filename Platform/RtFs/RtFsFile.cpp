// Reading disc files through their read buffers, seeking, and meeting disc errors.
#include <cstring>

#include "Platform/RtFs/RtFsLocal.h"

namespace {

// The console's file system reports a disc error to the game from inside the read.
void DiscError(RtFileSystem* fs, RwInt32 code) {
  if (fs->errorCallBack != nullptr) fs->errorCallBack(code);
}

// From memory: the bytes past the position, a buffer at a time, as a host file would give them.
size_t MemoryRead(RtFsFile* f) {
  const std::vector<RwUInt8>& bytes = *f->memory;
  // Past the end the unsigned subtraction would wrap, hence the test. A 10-byte file with a 4-byte
  // buffer yields 4, 4, 2, then 0.
  size_t left =
      f->hostPos < static_cast<long>(bytes.size()) ? bytes.size() - static_cast<size_t>(f->hostPos) : 0;
  size_t n = left < f->fs->fileBufferSize ? left : f->fs->fileBufferSize;
  if (n != 0) std::memcpy(f->buffer, bytes.data() + f->hostPos, n);
  return n;
}

// Overwrites the buffer, so it may run only once every buffered byte has been read.
bool Refill(RtFsFile* f) {
  if (f->memory != nullptr) {
    size_t got = MemoryRead(f);
    f->hostPos += static_cast<long>(got);
    f->bufferPos = 0;
    f->bufferFill = static_cast<RwUInt32>(got);
    return got != 0;
  }
  size_t got = std::fread(f->buffer, 1, f->fs->fileBufferSize, f->host);
  f->hostPos += static_cast<long>(got);
  f->bufferPos = 0;
  f->bufferFill = static_cast<RwUInt32>(got);
  // Bytes that arrive before a host error are delivered first; the error is reported only when a
  // read yields nothing. Clearing the flag keeps a later end of file from counting as another
  // error.
  if (got == 0 && std::ferror(f->host)) {
    std::clearerr(f->host);
    DiscError(f->fs, kRtFsErrorBadDisk);
  }
  return got != 0;
}

// hostPos runs ahead of the reader by the unread bytes: hostPos 4096, bufferFill 4096 and
// bufferPos 100 give 4096 - 3996 = 100.
long Position(const RtFsFile* f) {
  return f->hostPos - static_cast<long>(f->bufferFill - f->bufferPos);
}

bool SeekBase(const RtFsFile* f, RwInt32 whence, long* base) {
  switch (whence) {
    case SEEK_SET:
      *base = 0;
      return true;
    case SEEK_CUR:
      *base = Position(f);
      return true;
    case SEEK_END:
      *base = f->size;
      return true;
    default:
      return false;
  }
}

}  // namespace

size_t RtFsRead(RtFsFile* f, void* dst, size_t bytes) {
  if (bytes == 0) return 0;
  RwInt32 code;
  // Taken before any byte moves, so a retry reads the same range; a zero-byte read uses up no
  // fault.
  if (RtFsFaultReadTake(&code)) {
    DiscError(f->fs, code);
    return 0;
  }
  RwUInt8* out = static_cast<RwUInt8*>(dst);
  size_t done = 0;
  while (done < bytes) {
    if (f->bufferPos == f->bufferFill && !Refill(f)) break;
    size_t n = f->bufferFill - f->bufferPos;
    if (n > bytes - done) n = bytes - done;
    std::memcpy(out + done, f->buffer + f->bufferPos, n);
    f->bufferPos += static_cast<RwUInt32>(n);
    done += n;
  }
  return done;
}

RwInt32 RtFsSeek(RtFsFile* f, long offset, RwInt32 whence) {
  long base, target;
  if (!SeekBase(f, whence, &base) || __builtin_add_overflow(base, offset, &target)) return -1;
  if (target < 0 || target > f->size) return -1;
  long bufferStart = f->hostPos - static_cast<long>(f->bufferFill);
  // A target inside the buffered range needs only a new bufferPos: with hostPos 4096 and 1024
  // bytes buffered, seeking to 3200 sets it to 128. A target equal to hostPos leaves nothing
  // unread, so the next read refills.
  if (target >= bufferStart && target <= f->hostPos) {
    f->bufferPos = static_cast<RwUInt32>(target - bufferStart);
    return 0;
  }
  if (f->memory == nullptr && std::fseek(f->host, target, SEEK_SET) != 0) return -1;
  f->hostPos = target;
  f->bufferFill = f->bufferPos = 0;
  return 0;
}
