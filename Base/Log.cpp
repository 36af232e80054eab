// Engine log channels and their sinks.
#include "Base/Log.h"

#include <cstdio>
#include <mutex>

namespace {
VkLogSink gSinks[VK_LOG_CHANNEL_QTY] = {nullptr, VkLogStderrSink};
std::mutex gStderrLock;  // lines may come from the audio threads too
VkLogRepeatFilter gStderrFilter;
}  // namespace

void VkLogRepeatFilter::Write(const char* text, std::FILE* out) {
  if (!last_.empty() && last_ == text) {
    ++repeats_;
    return;
  }
  Flush(out);
  std::fputs(text, out);
  last_ = text;
}

void VkLogRepeatFilter::Flush(std::FILE* out) {
  if (repeats_ > 0) {
    std::string line = last_;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    std::fprintf(out, "%s (repeated %lld times)\n", line.c_str(), repeats_);
  }
  repeats_ = 0;
  last_.clear();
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
