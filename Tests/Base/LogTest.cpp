// The stderr sink's collapsing of repeated lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Base/Log.h"

namespace {

std::string Filtered(const std::vector<const char*>& lines, bool flush) {
  std::FILE* out = std::tmpfile();
  VkLogRepeatFilter filter;
  for (const char* line : lines) filter.Write(line, out);
  if (flush) filter.Flush(out);
  std::string text;
  std::rewind(out);
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  return text;
}

TEST(LogTest, RepeatedLinesArePrintedOnceThenCounted) {
  struct Case {
    std::vector<const char*> lines;
    bool flush;
    const char* out;
  };
  const Case cases[] = {
      {{"a\n", "b\n"}, true, "a\nb\n"},
      {{"a\n", "a\n", "a\n"}, false, "a\n"},  // the count waits for a new line or the end
      {{"a\n", "a\n", "a\n"}, true, "a\na (repeated 2 times)\n"},
      {{"a\n", "a\n", "b\n", "a\n"}, true, "a\na (repeated 1 times)\nb\na (repeated 1 times)\n"},
      // Two faults met in turn every frame are each printed once.
      {{"a\n", "b\n", "a\n", "b\n", "a\n", "b\n"},
       true,
       "a\nb\na (repeated 2 times)\nb (repeated 2 times)\n"},
      {{"no newline", "no newline"}, true, "no newlineno newline (repeated 1 times)\n"},
      // Only the last 8 distinct lines are remembered: the ninth pushes the first out.
      {{"1\n", "2\n", "3\n", "4\n", "5\n", "6\n", "7\n", "8\n", "9\n", "1\n", "9\n"},
       true,
       "1\n2\n3\n4\n5\n6\n7\n8\n9\n1\n9 (repeated 1 times)\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Filtered(c.lines, c.flush), c.out);
}

}  // namespace
