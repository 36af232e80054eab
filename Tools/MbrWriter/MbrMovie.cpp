// Record writer of movies, and test movies through FFmpeg's encoders and Matroska muxer.
#include "Tools/MbrWriter/MbrMovie.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include "Source/Common/VkeTypes.h"

// Movie records hold only identifiers; the rest makes a playable Matroska file through FFmpeg.
// Encoders and streams are set up first, then the file is opened and its header written, then
// sound and picture are encoded frame by frame, and at last the encoders are flushed and the
// trailer is written. One object holds the FFmpeg state for all these steps, including a single
// frame and packet that both streams reuse, and it releases them on each way out.
void MbrMovieRecord(MbrMember& m, const MbrMovieIo& io) {
  m.Record(VKE_MODULE_ID_MOVIE).U32(io.guid).S32(io.rttiId);
}

RwRGBA MbrMovieBar(int f, int x, int width) {
  // Channel values whose low bits are what 565's expansion gives back (5 bits: 0, 132, 255; 6 bits
  // for green: 0, 130, 255).
  static const RwRGBA kBars[8] = {{255, 255, 255, 255}, {255, 255, 0, 255},  {0, 255, 255, 255},
                                  {0, 255, 0, 255},     {255, 0, 255, 255},  {255, 0, 0, 255},
                                  {0, 0, 255, 255},     {132, 130, 132, 255}};
  // At width 64, x = 8 lies in bar 1 of frame 0 and shows bar 2 in frame 1, which is why the
  // picture moves left. A width of 0 gives the first bar instead of a division by zero.
  int bar = width > 0 ? (x * 8 / width + f) % 8 : 0;
  return kBars[bar];
}

namespace {

// Owns the contexts, the frame and the packet; the two streams belong to fmt and go with it. The
// text pointer has no default and must be set before anything can fail.
struct Writer {
  AVFormatContext* fmt = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* vs = nullptr;
  AVStream* as = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  std::string* why;

  // Runs after partial setups too: FFmpeg's free functions accept null pointers, and the output is
  // closed only if it was opened.
  ~Writer() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (fmt != nullptr) {
      if (fmt->pb != nullptr) avio_closep(&fmt->pb);
      avformat_free_context(fmt);
    }
  }
  // Returning false lets callers write a check and its message as one expression.
  bool Fail(const std::string& text) {
    *why = text;
    return false;
  }
  bool Drain(AVCodecContext* c, AVStream* s) {
    for (;;) {
      int r = avcodec_receive_packet(c, packet);
      // EAGAIN means the encoder wants another frame, EOF that a flush is complete; both end the
      // loop normally.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return Fail("encoding failed");
      // The muxer may choose its own time base when the header is written. From 1/30 to 1/1000,
      // time 3 becomes 100.
      av_packet_rescale_ts(packet, c->time_base, s->time_base);
      packet->stream_index = s->index;
      // Takes over the packet's data and leaves the packet blank, ready for the next round.
      if (av_interleaved_write_frame(fmt, packet) < 0) return Fail("writing failed");
    }
  }
  bool Send(AVCodecContext* c, AVStream* s, const AVFrame* f) {
    // A null frame starts the flush, after which the encoder takes no more frames.
    if (avcodec_send_frame(c, f) < 0) return Fail("the encoder refused a frame");
    return Drain(c, s);
  }
};

bool VideoStart(Writer& w, const MbrMovieSpec& spec) {
  const AVCodec* codec =
      avcodec_find_encoder(spec.video == MBR_MOVIE_FFVHUFF ? AV_CODEC_ID_FFVHUFF : AV_CODEC_ID_FFV1);
  if (codec == nullptr) return w.Fail("no lossless video encoder");
  w.video = avcodec_alloc_context3(codec);
  w.video->width = spec.width;
  w.video->height = spec.height;
  w.video->pix_fmt = AV_PIX_FMT_RGB32;
  // One tick is one frame, so a frame's number serves as its time stamp.
  w.video->time_base = {1, spec.fps};
  w.video->framerate = {spec.fps, 1};
  w.video->gop_size = spec.keyEvery;
  w.video->flags |= AV_CODEC_FLAG_BITEXACT;
  w.video->thread_count = 1;
  // Must be set before the encoder opens, as that is when the codec's global data is made.
  if (w.fmt->oformat->flags & AVFMT_GLOBALHEADER) w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(w.video, codec, nullptr) < 0) return w.Fail("the video encoder did not start");
  w.vs = avformat_new_stream(w.fmt, nullptr);
  w.vs->time_base = w.video->time_base;
  w.vs->avg_frame_rate = {spec.fps, 1};
  // Copied after opening, so that the stream also gets the data the encoder made while starting.
  return avcodec_parameters_from_context(w.vs->codecpar, w.video) >= 0 || w.Fail("no stream parameters");
}

bool AudioStart(Writer& w, const MbrMovieSpec& spec) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
  if (codec == nullptr) return w.Fail("no PCM encoder");
  w.audio = avcodec_alloc_context3(codec);
  w.audio->sample_fmt = AV_SAMPLE_FMT_S16;
  w.audio->sample_rate = spec.sampleRate;
  av_channel_layout_default(&w.audio->ch_layout, spec.channels);
  w.audio->time_base = {1, spec.sampleRate};
  if (avcodec_open2(w.audio, codec, nullptr) < 0) return w.Fail("the PCM encoder did not start");
  w.as = avformat_new_stream(w.fmt, nullptr);
  w.as->time_base = w.audio->time_base;
  return avcodec_parameters_from_context(w.as->codecpar, w.audio) >= 0 || w.Fail("no stream parameters");
}

bool VideoFrame(Writer& w, const MbrMovieSpec& spec, int f) {
  // The encoder may still hold the last buffer, so each picture gets a new one. This also resets
  // the frame's fields, which are therefore filled in again, and clears what the sound left there.
  av_frame_unref(w.frame);
  w.frame->format = AV_PIX_FMT_RGB32;
  w.frame->width = spec.width;
  w.frame->height = spec.height;
  if (av_frame_get_buffer(w.frame, 0) < 0) return w.Fail("no memory");
  for (int y = 0; y < spec.height; ++y)
    for (int x = 0; x < spec.width; ++x) {
      RwRGBA c = spec.pixel ? spec.pixel(f, x, y) : MbrMovieBar(f, x, spec.width);
      // Rows are found through linesize, since FFmpeg may pad them beyond width * 4 bytes.
      auto* row = reinterpret_cast<uint32_t*>(w.frame->data[0] + y * w.frame->linesize[0]);
      // Alpha is forced to 255, whatever the colour callback returns.
      row[x] = 0xFF000000u | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;  // native words
    }
  w.frame->pts = f;
  return w.Send(w.video, w.vs, w.frame);
}

// The tone for one video frame's time, samples [first, first + n).
bool AudioChunk(Writer& w, const MbrMovieSpec& spec, int64_t first, int n) {
  av_frame_unref(w.frame);
  w.frame->format = AV_SAMPLE_FMT_S16;
  w.frame->sample_rate = spec.sampleRate;
  av_channel_layout_default(&w.frame->ch_layout, spec.channels);
  w.frame->nb_samples = n;
  if (av_frame_get_buffer(w.frame, 0) < 0) return w.Fail("no memory");
  auto* out = reinterpret_cast<int16_t*>(w.frame->data[0]);
  for (int i = 0; i < n; ++i) {
    // Time counts from the start of the movie, not of the chunk, so the wave runs on without a
    // jump between chunks.
    double t = static_cast<double>(first + i) / spec.sampleRate;
    // Level 0.5 peaks at about 16384; a level above 1 would leave the 16-bit range.
    auto s =
        static_cast<int16_t>(std::lround(std::sin(2.0 * M_PI * spec.toneHz * t) * spec.toneLevel * 32767.0));
    // Channels are interleaved and all carry the same sample.
    for (int c = 0; c < spec.channels; ++c) out[i * spec.channels + c] = s;
  }
  // The sound's time base is one sample, so the position of the first sample is the time stamp.
  w.frame->pts = first;
  return w.Send(w.audio, w.as, w.frame);
}

}  // namespace

bool MbrMovieWrite(const std::string& path, const MbrMovieSpec& spec, std::string* why) {
  std::string ignored;
  Writer w;
  w.why = why != nullptr ? why : &ignored;
  if (avformat_alloc_output_context2(&w.fmt, nullptr, "matroska", path.c_str()) < 0)
    return w.Fail("no muxer");
  w.fmt->flags |= AVFMT_FLAG_BITEXACT;
  w.frame = av_frame_alloc();
  w.packet = av_packet_alloc();
  // Both encoders start before the file is opened, so settings they refuse leave an existing file
  // at the path as it was.
  if ((spec.withVideo && !VideoStart(w, spec)) || (spec.toneHz > 0 && !AudioStart(w, spec))) return false;
  if (w.video == nullptr && w.audio == nullptr) return w.Fail("a movie needs a video or a sound stream");
  if (avio_open(&w.fmt->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return w.Fail("cannot write " + path);
  // The header describes the streams, so they must all have been added by now.
  if (avformat_write_header(w.fmt, nullptr) < 0) return w.Fail("no header");
  int64_t written = 0;
  for (int f = 0; f < spec.frames; ++f) {
    if (w.audio != nullptr) {
      // Computed from the start each time so that rounding does not add up: at 32000 Hz and 30
      // frames a second the ends are 1066, 2133 and 3200, giving chunks of 1066, 1067 and 1067
      // samples.
      int64_t until = static_cast<int64_t>(f + 1) * spec.sampleRate / spec.fps;
      if (!AudioChunk(w, spec, written, static_cast<int>(until - written))) return false;
      written = until;
    }
    if (w.video != nullptr && !VideoFrame(w, spec, f)) return false;
  }
  // Packets an encoder still holds back have to reach the muxer before the trailer closes the
  // file.
  if (w.video != nullptr && !w.Send(w.video, w.vs, nullptr)) return false;
  if (w.audio != nullptr && !w.Send(w.audio, w.as, nullptr)) return false;
  if (av_write_trailer(w.fmt) < 0) return w.Fail("no trailer");
  return true;
}
