// Host options: every listed option with a value reaches the options record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Host/Host.h"

namespace {

HostParseResult_ Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "game");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return HostOptionsParse(static_cast<int>(argv.size()), argv.data(), stdout);
}

TEST(HostTest, ValuedOptionsAreStored) {
  ASSERT_EQ(Parse({"--disc", "d", "--frames", "7", "--screenshot", "s.png", "--frame-step", "100", "--host",
                   "sandbox", "--disc-faults", "faults.txt"}),
            HOST_PARSE_RUN);
  const HostOptions& o = HostOptionsGet();
  EXPECT_EQ(o.discDir, "d");
  EXPECT_EQ(o.frames, 7);
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_EQ(o.frameStepUsec, 100);
  EXPECT_EQ(o.hostDir, "sandbox");
  EXPECT_EQ(o.discFaults, "faults.txt");
}

TEST(HostTest, MissingOrBadValuesAreErrors) {
  EXPECT_EQ(Parse({"--host"}), HOST_PARSE_ERROR);
  EXPECT_EQ(Parse({"--frames", "-2"}), HOST_PARSE_ERROR);
  EXPECT_EQ(Parse({"--bogus"}), HOST_PARSE_ERROR);
}

}  // namespace
