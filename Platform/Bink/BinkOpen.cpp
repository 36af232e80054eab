// Opening and closing movies: the disc file behind FFmpeg's reader, the probe, one pass over the
// packets that counts the frames and indexes the key frames, and the video decoder.
#include <algorithm>
#include <new>

#include "Base/Log.h"
#include "Platform/Bink/BinkLocal.h"
#include "Platform/RtFs/RtFsOwnFile.h"

namespace {

// Builds a playable movie from a disc file and takes it apart again. FFmpeg reads through IoRead
// and IoSeek, which pass its requests to the movie's own disc file. Opening probes the streams,
// starts the video decoder, then reads all packets once to number the frames and seeks back to the
// start. A step that fails leaves what it made in the record, and BinkDestroy releases it, however
// far the open got. The busy count keeps the record alive while a disc read is under way.
constexpr int kIoBufferSize = 32 * 1024;
int gOpenCount = 0;

int IoRead(void* opaque, uint8_t* buf, int size) {
  auto* h = static_cast<BinkHost*>(opaque);
  // A disc-error script may call BinkClose during this read; the raised count makes that close
  // wait, as h is still in use here and in the FFmpeg calls above.
  ++h->busy;
  size_t got = RtFsOwnFileRead(h->file, buf, static_cast<size_t>(size));
  --h->busy;
  // FFmpeg wants an end-of-file code rather than a count of 0; a short read is passed on as it is.
  return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

int64_t IoSeek(void* opaque, int64_t offset, int whence) {
  auto* h = static_cast<BinkHost*>(opaque);
  // A query for the size, not a move: the file position must stay where it is.
  if (whence & AVSEEK_SIZE) return RtFsOwnFileSize(h->file);
  // The force bit is only a hint and would spoil the comparison with the plain whence values.
  whence &= ~AVSEEK_FORCE;
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  if (RtFsOwnFileSeek(h->file, static_cast<long>(offset), whence) != 0) return -1;
  return RtFsOwnFileTell(h->file);
}

// Returns false so that a failing step can log and leave in one statement.
bool Fail(BinkHost* h, const char* why) {
  VkLog(VK_LOG_ERROR, "movie %s: %s\n", h->path.c_str(), why);
  return false;
}

int64_t PacketTime(const AVPacket* p) {
  return p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
}

// Every video packet is one frame; timestamps give the display order.
bool Index(BinkHost* h) {
  // Packets come in decoding order: timestamps 0, 3, 1, 2 sort to 0, 1, 2, 3, so the second packet
  // read is frame 4.
  struct Entry {
    int64_t pts;
    bool key;
  };
  std::vector<Entry> entries;
  while (av_read_frame(h->fmt, h->packet) >= 0) {
    if (h->packet->stream_index == h->videoIndex) {
      int64_t t = PacketTime(h->packet);
      // A packet with neither timestamp gets its position in the reading order.
      entries.push_back({t != AV_NOPTS_VALUE ? t : static_cast<int64_t>(entries.size()),
                         (h->packet->flags & AV_PKT_FLAG_KEY) != 0});
    }
    av_packet_unref(h->packet);
  }
  if (entries.empty()) return Fail(h, "its video stream has no frames");
  // Stable, so frames with equal timestamps keep their reading order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.pts < b.pts; });
  for (size_t i = 0; i < entries.size(); ++i) {
    h->framePts.push_back(entries[i].pts);
    // The first frame counts as a key frame whatever its flag says, so each frame has one at or
    // before it and keyPts[0] exists for the seek below.
    if (entries[i].key || i == 0) {
      h->keyFrames.push_back(static_cast<uint32_t>(i + 1));
      h->keyPts.push_back(entries[i].pts);
    }
  }
  if (entries.size() > 0xFFFFFFu) return Fail(h, "it has too many frames");
  // The pass has used up the packets, so the demuxer must go back before the first frame can be
  // decoded.
  if (av_seek_frame(h->fmt, h->videoIndex, h->keyPts[0], AVSEEK_FLAG_BACKWARD) < 0)
    return Fail(h, "it cannot be read from its start again");
  return true;
}

bool VideoOpen(BinkHost* h) {
  AVStream* s = h->fmt->streams[h->videoIndex];
  const AVCodec* codec = avcodec_find_decoder(s->codecpar->codec_id);
  if (codec == nullptr) return Fail(h, "its video codec is not known");
  // Held in the record at once, so BinkDestroy frees it if a later check fails.
  h->video = avcodec_alloc_context3(codec);
  if (h->video == nullptr || avcodec_parameters_to_context(h->video, s->codecpar) < 0)
    return Fail(h, "no memory");
  h->video->thread_count = 1;  // decoding must not depend on the machine
  h->video->flags |= AV_CODEC_FLAG_BITEXACT;
  if (avcodec_open2(h->video, codec, nullptr) < 0) return Fail(h, "its video decoder cannot start");
  int w = s->codecpar->width, ht = s->codecpar->height;
  if (w <= 0 || ht <= 0 || w > 4096 || ht > 4096) return Fail(h, "its picture size is out of range");
  h->bink.Width = static_cast<uint32_t>(w);
  h->bink.Height = static_cast<uint32_t>(ht);
  // The average rate is preferred and the stream's base rate is the fallback. 30000/1001 passes
  // the check below and is kept as a fraction; 1/2 or 90000/1 becomes 30/1.
  AVRational rate =
      s->avg_frame_rate.num > 0 && s->avg_frame_rate.den > 0 ? s->avg_frame_rate : s->r_frame_rate;
  // From 1 to 1000 frames a second; a file that says otherwise plays at 30.
  if (rate.num <= 0 || rate.den <= 0 || rate.den > 1000000 || rate.num < rate.den || rate.num / rate.den > 1000)
    rate = {30, 1};
  h->bink.FrameRate = static_cast<uint32_t>(rate.num);
  h->bink.FrameRateDiv = static_cast<uint32_t>(rate.den);
  // At the largest size, 4096 x 4096, this takes 64 MiB.
  h->rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(ht) * 4, 0);
  return true;
}

bool Open(BinkHost* h) {
  h->file = RtFsOwnFileOpen(h->path.c_str());
  if (h->file == nullptr) return Fail(h, "the file is not on the disc");
  if (RtFsOwnFileSize(h->file) == 0) return Fail(h, "the file is empty");
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
  if (buffer == nullptr) return Fail(h, "no memory");
  // On success the buffer belongs to the context, so it is freed by hand only when this call
  // fails.
  h->avio = avio_alloc_context(buffer, kIoBufferSize, 0, h, IoRead, nullptr, IoSeek);
  if (h->avio == nullptr) {
    av_free(buffer);
    return Fail(h, "no memory");
  }
  h->fmt = avformat_alloc_context();
  if (h->fmt == nullptr) return Fail(h, "no memory");
  h->fmt->pb = h->avio;
  // Tells FFmpeg that the reader is ours, so closing the format leaves it for BinkDestroy to free.
  h->fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (avformat_open_input(&h->fmt, nullptr, nullptr, nullptr) < 0) {
    h->fmt = nullptr;  // freed by the failed open
    return Fail(h, "it is not a movie");
  }
  if (avformat_find_stream_info(h->fmt, nullptr) < 0) return Fail(h, "its streams cannot be read");
  h->videoIndex = av_find_best_stream(h->fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (h->videoIndex < 0) return Fail(h, "it has no video stream");
  // A negative index is no error here: a movie may have no sound.
  h->audioIndex = av_find_best_stream(h->fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  h->packet = av_packet_alloc();
  h->frame = av_frame_alloc();
  if (h->packet == nullptr || h->frame == nullptr) return Fail(h, "no memory");
  if (!VideoOpen(h) || !Index(h)) return false;
  h->bink.Frames = static_cast<uint32_t>(h->framePts.size());
  h->bink.FrameNum = 1;
  // Taken after the indexing pass, so the time spent reading the file does not make the first
  // frames late.
  h->start = OSGetTime();
  return true;
}

}  // namespace

OSTime BinkFrameTicks(const BinkHost* h, uint32_t frame) {
  // Frame 0 is caught too, as frame - 1 would wrap around.
  if (frame <= 1) return 0;
  // Wide: frames up to 2^24 times a divisor up to 10^6 overflow 64 bits of ticks.
  const __int128 ticks = static_cast<__int128>(frame - 1) * OS_TIMER_CLOCK * h->bink.FrameRateDiv;
  // Multiplied before dividing and counted from frame 1, so rounding never adds up: at 30000/1001,
  // frame 31 is due 1.001 seconds after frame 1.
  return static_cast<OSTime>(ticks / h->bink.FrameRate);
}

HBINK BinkOpen(const char* path, uint32_t) {
  static bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
  (void)quiet;
  BinkHost* h = new (std::nothrow) BinkHost;
  if (h == nullptr) return nullptr;
  h->bink.host = h;
  h->path = path != nullptr ? path : "";
  ++h->busy;  // a disc-error script cannot reach a handle not yet given out, but keep reads uniform
  bool ok = path != nullptr && Open(h);
  --h->busy;
  // Counted before the result is looked at, because BinkDestroy takes one off for failed opens
  // too.
  ++gOpenCount;
  if (!ok) {
    BinkDestroy(h);
    return nullptr;
  }
  BinkSoundOpen(h);
  return &h->bink;
}

void BinkDestroy(BinkHost* h) {
  BinkSoundClose(h);
  sws_freeContext(h->sws);
  av_frame_free(&h->frame);
  av_packet_free(&h->packet);
  avcodec_free_context(&h->video);
  // The format goes before its reader, and the reader before the disc file it reads from.
  if (h->fmt != nullptr) avformat_close_input(&h->fmt);
  if (h->avio != nullptr) {
    // FFmpeg may have replaced the buffer given at open, so the context's current pointer is the
    // one to free.
    av_freep(&h->avio->buffer);
    avio_context_free(&h->avio);
  }
  RtFsOwnFileClose(h->file);
  --gOpenCount;
  // The BINK handle lies inside this record and ends with it.
  delete h;
}

void BinkClose(HBINK bink) {
  BinkHost* h = BinkHostOf(bink);
  if (h == nullptr) return;
  if (h->busy > 0) {
    // The handle stays valid until the outermost read has returned.
    h->closePending = true;
    return;
  }
  BinkDestroy(h);
}

int BinkHostOpenCount() {
  return gOpenCount;
}

uint32_t BinkHostDecodedCount(HBINK bink) {
  BinkHost* h = BinkHostOf(bink);
  return h != nullptr ? h->decodedCount : 0;
}
