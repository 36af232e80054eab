// Engine log channels and their sinks.
#include "Base/Log.h"

#include <cstdio>

namespace {
VkLogSink gSinks[VK_LOG_CHANNEL_QTY] = {nullptr, VkLogStderrSink};
}

void VkLogStderrSink(VkLogChannel_, const char* text) {
  std::fputs(text, stderr);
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
