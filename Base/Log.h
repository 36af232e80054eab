// Engine log channels: memory reports (silent unless routed) and errors (stderr by default).
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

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
// The sink that writes each line to stderr. A line the same as the one before is not printed
// again but counted; the count is printed as "<line> (repeated N times)" when another line comes
// or at VkLogFlush, so a fault met every frame does not flood the terminal.
void VkLogStderrSink(VkLogChannel_ channel, const char* text);
// Prints the stderr sink's pending count, if any (the run's end calls it).
void VkLogFlush();

// The stderr sink's collapsing of repeated lines, over any stream.
class VkLogRepeatFilter {
 public:
  void Write(const char* text, std::FILE* out);
  void Flush(std::FILE* out);

 private:
  std::string last_;
  long long repeats_ = 0;
};
