// Host options: every listed option with a value reaches the options record.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include <string>
#include <vector>

#include "Platform/Host/Host.h"

namespace {

// Sends argument lists through the option parser and checks the result code, the stored options
// and the later check against the file system. Parse puts a program name in front and takes
// pointers only after that insert, which may move the strings. Parsing fills one shared record,
// which HostOptionsGet and HostOptionsCheck then read, so each check speaks for the latest Parse.
HostParseResult_ Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "game");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return HostOptionsParse(static_cast<int>(argv.size()), argv.data(), stdout);
}

TEST(HostTest, ValuedOptionsAreStored) {
  ASSERT_EQ(Parse({"--disc", "d", "--frames", "7", "--screenshot", "s.png", "--frame-step", "100", "--host",
                   "sandbox", "--disc-faults", "faults.txt", "--audio-out", "mix.wav"}),
            HOST_PARSE_RUN);
  const HostOptions& o = HostOptionsGet();
  EXPECT_EQ(o.discDir, "d");
  EXPECT_EQ(o.frames, 7);
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_EQ(o.frameStepUsec, 100);
  EXPECT_EQ(o.hostDir, "sandbox");
  EXPECT_EQ(o.discFaults, "faults.txt");
  EXPECT_EQ(o.audioOut, "mix.wav");
}

TEST(HostTest, MissingOrBadValuesAreErrors) {
  EXPECT_EQ(Parse({"--host"}), HOST_PARSE_ERROR);
  EXPECT_EQ(Parse({"--frames", "-2"}), HOST_PARSE_ERROR);
  EXPECT_EQ(Parse({"--bogus"}), HOST_PARSE_ERROR);
}

// Numbers at and past their limits: nothing wraps into a budget or a clock step.
TEST(HostTest, NumbersOutsideTheirRangeAreRefused) {
  struct Case {
    const char* option;
    const char* value;
    bool ok;
  };
  // 9223372036854775807 is the largest signed 64-bit number and is accepted; one more is refused
  // instead of turning negative. Zero frames are allowed, but a frame step must be 1 to
  // 1000000000.
  const Case cases[] = {
      {"--frames", "0", true},
      {"--frames", "9223372036854775807", true},
      {"--frames", "9223372036854775808", false},
      {"--frames", "99999999999999999999999", false},
      {"--frames", "12x", false},
      {"--frames", "", false},
      {"--frame-step", "1", true},
      {"--frame-step", "1000000000", true},
      {"--frame-step", "1000000001", false},
      {"--frame-step", "0", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse({c.option, c.value}), c.ok ? HOST_PARSE_RUN : HOST_PARSE_ERROR)
        << c.option << " " << c.value;
  }
}

// Folders and files the options name are checked before the run, not by the run failing later.
TEST(HostTest, CheckRefusesWhatTheRunCouldNotUse) {
  char tmpl[] = "/tmp/hostcheck_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  std::string file = dir + "/plain.txt";
  std::FILE* f = std::fopen(file.c_str(), "w");
  std::fputs("plain text\n", f);
  std::fclose(f);
  struct Case {
    std::vector<std::string> args;
    bool ok;
  };
  // A screenshot needs an existing parent folder and must not name a folder itself. The passing
  // "relative.png" row follows failing ones, so a bad path from an earlier parse must not linger.
  const Case cases[] = {
      {{"--disc", dir, "--host", dir, "--screenshot", dir + "/shot.png"}, true},
      {{"--disc", file}, false},
      {{"--disc", dir + "/none"}, false},
      {{"--host", file}, false},
      {{"--screenshot", dir}, false},
      {{"--screenshot", dir + "/none/shot.png"}, false},
      {{"--screenshot", "relative.png"}, true},
      {{"--disc-faults", file}, false},  // "plain text" is no fault line
      {{"--disc-faults", dir + "/none.txt"}, false},
  };
  for (const Case& c : cases) {
    // Parsing accepts every row, since it does not look at the disk; only HostOptionsCheck tells
    // them apart.
    ASSERT_EQ(Parse(c.args), HOST_PARSE_RUN);
    EXPECT_EQ(HostOptionsCheck(), c.ok) << c.args[0] << " " << c.args[1];
  }
  // The file goes first, because rmdir removes only an empty folder.
  std::remove(file.c_str());
  rmdir(dir.c_str());
}

}  // namespace
