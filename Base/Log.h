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
// The sink that writes each line to stderr. A line the same as one of the last few distinct error
// lines is not printed again but counted; the counts are printed as "<line> (repeated N times)"
// when a new line comes or at VkLogFlush, so faults met every frame (one script's, or several in
// turn) do not flood the terminal.
void VkLogStderrSink(VkLogChannel_ channel, const char* text);
// Prints the stderr sink's pending counts, if any (the run's end calls it).
void VkLogFlush();

// The stderr sink's collapsing of repeated lines, over any stream.
class VkLogRepeatFilter {
 public:
  static constexpr int kRecent = 8;  // distinct lines remembered
  void Write(const char* text, std::FILE* out);
  void Flush(std::FILE* out);

 private:
  struct Line {
    std::string text;
    long long repeats = 0;
  };
  void FlushOne(Line& line, std::FILE* out);
  Line recent_[kRecent];
  int qty_ = 0;  // lines in recent_, oldest first
};
