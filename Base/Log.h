// Engine log channels: memory reports (silent unless routed) and errors (stderr by default).
#pragma once

#include <cstdarg>

enum VkLogChannel_ {
  VK_LOG_REPORT = 0,  // memory and profiling reports: print nothing unless a host option routes them
  VK_LOG_ERROR = 1,   // script errors, bad files, failed starts
  VK_LOG_CHANNEL_QTY
};

using VkLogSink = void (*)(VkLogChannel_ channel, const char* text);

void VkLog(VkLogChannel_ channel, const char* format, ...) __attribute__((format(printf, 2, 3)));
void VkLogV(VkLogChannel_ channel, const char* format, va_list args);
// Route a channel to a sink; null silences it. Returns the previous sink (tests restore it).
VkLogSink VkLogSinkSet(VkLogChannel_ channel, VkLogSink sink);
// The sink that writes each line to stderr.
void VkLogStderrSink(VkLogChannel_ channel, const char* text);
