// Engine log channels and their sinks.
#include "Base/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace {
VkLogSink gSinks[VK_LOG_CHANNEL_QTY] = {nullptr, VkLogStderrSink};
std::mutex gStderrLock;  // lines may come from the audio threads too
VkLogRepeatFilter gStderrFilter;
}  // namespace

void VkLogRepeatFilter::FlushOne(Line& line, std::FILE* out) {
  if (line.repeats == 0) return;
  std::string text = line.text;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  std::fprintf(out, "%s (repeated %lld times)\n", text.c_str(), line.repeats);
  line.repeats = 0;
}

// A remembered line is counted; a new one first prints the counts, then itself, and is
// remembered in place of the oldest.
void VkLogRepeatFilter::Write(const char* text, std::FILE* out) {
  for (int i = 0; i < qty_; ++i) {
    if (recent_[i].text == text) {
      ++recent_[i].repeats;
      return;
    }
  }
  for (int i = 0; i < qty_; ++i) FlushOne(recent_[i], out);
  std::fputs(text, out);
  if (qty_ == kRecent) {
    for (int i = 1; i < kRecent; ++i) recent_[i - 1] = std::move(recent_[i]);
    --qty_;
  }
  recent_[qty_].text = text;
  recent_[qty_].repeats = 0;
  ++qty_;
}

// The lines stay remembered: a fault that goes on after a flush is still counted, not reprinted.
void VkLogRepeatFilter::Flush(std::FILE* out) {
  for (int i = 0; i < qty_; ++i) FlushOne(recent_[i], out);
}

// Only errors are collapsed: a report may repeat a line on purpose.
void VkLogStderrSink(VkLogChannel_ channel, const char* text) {
  std::lock_guard<std::mutex> lock(gStderrLock);
  if (channel == VK_LOG_ERROR) {
    gStderrFilter.Write(text, stderr);
    return;
  }
  gStderrFilter.Flush(stderr);
  std::fputs(text, stderr);
}

void VkLogFlush() {
  std::lock_guard<std::mutex> lock(gStderrLock);
  gStderrFilter.Flush(stderr);
}

void VkLogV(VkLogChannel_ channel, const char* format, va_list args) {
  if (channel < 0 || channel >= VK_LOG_CHANNEL_QTY || gSinks[channel] == nullptr) return;
  char line[1024];
  std::vsnprintf(line, sizeof line, format, args);
  gSinks[channel](channel, line);
}

void VkLog(VkLogChannel_ channel, const char* format, ...) {
  va_list args;
  va_start(args, format);
  VkLogV(channel, format, args);
  va_end(args);
}

VkLogSink VkLogSinkSet(VkLogChannel_ channel, VkLogSink sink) {
  if (channel < 0 || channel >= VK_LOG_CHANNEL_QTY) return nullptr;
  VkLogSink old = gSinks[channel];
  gSinks[channel] = sink;
  return old;
}
