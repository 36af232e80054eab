// The controller stand-in: the circle clamp, the reading feed, resets and motors, the sampling
// step, and the scripted input file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Host/Host.h"
#include "Platform/Pad/Pad.h"
#include "Platform/Pad/PadInput.h"
#include "Platform/Si/Si.h"

namespace {

// Builds a reading with err set to none, so the port counts as connected. The list follows
// PADStatus's member order: the four zeros between the sticks and err leave the triggers and the
// other analog values at rest.
PADStatus Good(uint16_t button, int8_t x = 0, int8_t y = 0, int8_t sx = 0, int8_t sy = 0) {
  return PADStatus{button, x, y, sx, sy, 0, 0, 0, 0, PAD_ERR_NONE};
}

// The feed, the input script, the observer and the sampling callback are process-wide, so the
// fixture empties the first two on both sides of a test and drops the callbacks after it. Motor
// commands and the frame count are not reset here; a test that depends on the frame count resets
// it itself.
class Pad : public ::testing::Test {
 protected:
  void SetUp() override {
    HostOptionsGet().headless = true;
    PADHostFeedClear();
    PADHostInputClear();
  }
  void TearDown() override {
    PADHostFeedClear();
    PADHostInputClear();
    PADHostObserverSet(nullptr);
    PADSetSamplingCallback(nullptr);
  }
};

TEST_F(Pad, ClampCircleTable) {
  // The expected values follow from radii of 56 for the main stick and 44 for the substick.
  // 127,127 has length 179.6, and 127 * 56 / 179.6 = 39.6 is cut to 39. 40,40 is outside because
  // 3200 exceeds 56 * 56 = 3136, while 55,10 gives 3125 and is kept. For 3,-127 the results 1.3
  // and -55.98 become 1 and -55, so a clamped stick may end just inside the rim.
  struct Case {
    int8_t x, y, sx, sy;      // in
    int8_t cx, cy, csx, csy;  // after the clamp
  } cases[] = {
      {-56, 0, -44, 0, -56, 0, -44, 0},  // on the rim: kept
      {0, 0, 0, 0, 0, 0, 0, 0},
      {-128, 0, 0, 127, -56, 0, 0, 44},
      {127, 127, -128, -128, 39, 39, -31, -31},  // scaled along the diagonal, toward zero
      {40, 40, 31, 31, 39, 39, 31, 31},          // 40,40 is just outside the main circle
      {55, 10, 43, 9, 55, 10, 43, 9},            // inside, by a hair
      {3, -127, 0, 0, 1, -55, 0, 0},
  };
  for (const Case& c : cases) {
    PADStatus st[PAD_MAX_CONTROLLERS] = {};
    // The reading sits on port 2 with the other ports zeroed, so a clamp that handled only the
    // first entry would fail.
    st[2] = Good(0, c.x, c.y, c.sx, c.sy);
    PADClampCircle(st);
    EXPECT_EQ(std::vector<int>({st[2].stickX, st[2].stickY, st[2].substickX, st[2].substickY}),
              std::vector<int>({c.cx, c.cy, c.csx, c.csy}))
        << int(c.x) << "," << int(c.y) << " / " << int(c.sx) << "," << int(c.sy);
  }
}

// The feed hands readings out in order, then repeats the last; before any, no controllers.
TEST_F(Pad, FeedQueuesAndHolds) {
  PADStatus st[PAD_MAX_CONTROLLERS];
  EXPECT_EQ(PADRead(st), 0u);
  for (const PADStatus& p : st) EXPECT_EQ(p.err, PAD_ERR_NO_CONTROLLER);
  PADStatus first[PAD_MAX_CONTROLLERS] = {Good(PAD_BUTTON_A), Good(0), Good(0), Good(0)};
  // Only ports 0 and 3 differ from the first reading, so a changed mask can come only from port
  // 3's error.
  PADStatus second[PAD_MAX_CONTROLLERS] = {Good(PAD_BUTTON_B), first[1], first[2], first[3]};
  second[3].err = PAD_ERR_TRANSFER;
  PADHostFeedPush(first);
  PADHostFeedPush(second);
  // The result has one bit per port that read without error, port 0 at bit 31. Four good ports
  // give 0xF0000000; the transfer error on port 3 then drops bit 28, leaving 0xE0000000.
  EXPECT_EQ(PADRead(st), 0xF0000000u);
  EXPECT_EQ(st[0].button, PAD_BUTTON_A);
  // The first pass takes the second reading off the queue; the next finds nothing newer and must
  // get the same one again.
  for (int n = 0; n < 2; ++n) {
    EXPECT_EQ(PADRead(st), 0xE0000000u);
    EXPECT_EQ(st[0].button, PAD_BUTTON_B);
  }
  PADHostFeedClear();
  // Clearing drops the held reading as well as the queued ones.
  EXPECT_EQ(PADRead(st), 0u);
}

// The observer's lambdas capture nothing, so they record through this global, in call order.
std::vector<std::string> gSeen;

TEST_F(Pad, ResetsMotorsAndTheSamplingCallback) {
  // Static because it is handed over by address and stays set until TearDown, which runs after the
  // test body's locals are gone.
  static const PadHostObserver observer = {
      [](uint32_t mask) { gSeen.push_back("reset " + std::to_string(mask)); },
      [](int32_t port, uint32_t cmd) {
        gSeen.push_back("motor " + std::to_string(port) + "=" + std::to_string(cmd));
      },
  };
  gSeen.clear();
  PADHostObserverSet(&observer);
  // Port 3's bit is 0x80000000 >> 3 = 0x10000000, the 268435456 in the expected text.
  PADReset(PadChanBit(3));
  const uint32_t cmds[PAD_MAX_CONTROLLERS] = {1, 0, 0, 1};
  // Reports each port in order, stop commands included, which accounts for four entries. The call
  // for port 4 below adds none.
  PADControlAllMotors(cmds);
  PADControlMotor(3, 0);
  PADControlMotor(4, 1);  // no such port
  EXPECT_EQ(gSeen, (std::vector<std::string>{"reset 268435456", "motor 0=1", "motor 1=0", "motor 2=0",
                                             "motor 3=1", "motor 3=0"}));
  // The last command per port is kept: port 0 still has the 1 from the array, port 3 the later 0.
  EXPECT_EQ(PADHostMotorGet(0), 1u);
  EXPECT_EQ(PADHostMotorGet(3), 0u);

  static int calls = 0;
  // A static keeps its value if the test is repeated in one process, so it is zeroed on entry.
  calls = 0;
  PADSamplingCallback cb = [] { ++calls; };
  // The setter returns the callback it replaces. Emptying the slot first makes the null expected
  // from the next call certain.
  PADSetSamplingCallback(nullptr);
  EXPECT_EQ(PADSetSamplingCallback(cb), nullptr);
  PADHostSample();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(PADSetSamplingCallback(nullptr), cb);

  SISetSamplingRate(0);
  EXPECT_EQ(SIHostSamplingRateGet(), 0);
}

// Each line as the only line of a file: nothing wrong, or the message.
TEST_F(Pad, InputLineTable) {
  // A line has 3 to 9 fields after its comment is cut off: frame, pad, buttons, then up to four
  // stick values and two triggers. The largest signed 64-bit frame is accepted and a longer number
  // refused. A stray plus leaves an empty button name, reported as ''.
  struct Case {
    const char* line;
    const char* message;  // empty: accepted
  } cases[] = {
      {"0 1 none", ""},
      {"12 4 a+start  56 -56 44 -44  0 255  # comment", ""},
      {"5 2 0x1600", ""},
      {"5 2 unplugged", ""},
      {"5 2 notready", ""},
      {"5 2 error", ""},
      {"   # only a comment", ""},
      {"5 2 dpad_l+dpad_r+dpad_u+dpad_d+a+b+x+y+z+l+r+start 0 0 0 0", ""},
      {"5 2", "in:1: expected FRAME PAD BUTTONS [X Y SUBX SUBY [TRIGL TRIGR]], found 2 fields"},
      {"5 2 a 1 2 3 4 5 6 7",
       "in:1: expected FRAME PAD BUTTONS [X Y SUBX SUBY [TRIGL TRIGR]], found 10 fields"},
      {"5 2 a 1 2", ""},  // missing numbers are 0
      {"5 2 a 1 2 3 4 5", ""},
      {"-1 1 a", "in:1: bad frame '-1'"},
      {"x1 1 a", "in:1: bad frame 'x1'"},
      {"9999999999999999999 1 a", "in:1: bad frame '9999999999999999999'"},
      {"9223372036854775807 1 a", ""},
      {"1 0 a", "in:1: bad pad '0' (1 to 4)"},
      {"1 5 a", "in:1: bad pad '5' (1 to 4)"},
      {"1 1 A", "in:1: unknown button 'A'"},
      {"1 1 a+", "in:1: unknown button ''"},
      {"1 1 a++b", "in:1: unknown button ''"},
      {"1 1 0x", "in:1: bad button mask '0x' (0x0000 to 0xffff)"},
      {"1 1 0x10000", "in:1: bad button mask '0x10000' (0x0000 to 0xffff)"},
      {"1 1 0xfg", "in:1: bad button mask '0xfg' (0x0000 to 0xffff)"},
      {"1 1 a 128 0 0 0", "in:1: stick value '128' is not a number from -128 to 127"},
      {"1 1 a 0 0 0 -129", "in:1: stick value '-129' is not a number from -128 to 127"},
      {"1 1 a 0 0 1.5 0", "in:1: stick value '1.5' is not a number from -128 to 127"},
      {"1 1 a 0 0 0 0 256 0", "in:1: trigger value '256' is not a number from 0 to 255"},
      {"1 1 a 0 0 0 0 0 -1", "in:1: trigger value '-1' is not a number from 0 to 255"},
      {"1 1 unplugged 0 0 0 0", "in:1: 'unplugged' takes no stick or trigger values"},
  };
  for (const Case& c : cases) {
    std::string message;
    bool ok = PADHostInputParse(c.line, "in", &message);
    EXPECT_EQ(ok, c.message[0] == 0) << c.line;
    if (!ok) {
      EXPECT_EQ(message, c.message) << c.line;
    }
  }
  // The line number counts every line, blank and comment lines included; frames never go back.
  std::string message;
  EXPECT_FALSE(PADHostInputParse("# pads\n\n10 1 a\n10 2 b\n9 1 none\n", "f.txt", &message));
  EXPECT_EQ(message, "f.txt:5: frame 9 goes back (the line before has 10)");
}

// A state holds until its pad's next line; a pad with no line yet is unplugged.
TEST_F(Pad, InputStatesByFrame) {
  std::string message;
  ASSERT_TRUE(
      PADHostInputParse("0 1 a 10 -20 30 -40 5 6\n"
                        "1 3 y 7\n"
                        "3 2 notready\n"
                        "3 1 b\n"
                        "3 1 x\n"  // the later line of the same present wins
                        "7 1 unplugged\n"
                        "7 2 0x0041\n",
                        "in", &message))
      << message;
  ASSERT_TRUE(PADHostInputActive());
  // Script pads count from 1 and ports from 0, so err0 is pad 1. At frame 2 pad 1 still has its
  // line from frame 0; at 3 both b and x apply and x, written later, stands alone instead of being
  // combined with b. The err values -1 and -2 are no controller and not ready.
  struct Case {
    int64_t frame;
    int8_t err0;
    uint16_t button0;
    int8_t err1;
    uint16_t button1;
  } cases[] = {
      {0, 0, PAD_BUTTON_A, -1, 0}, {2, 0, PAD_BUTTON_A, -1, 0}, {3, 0, PAD_BUTTON_X, -2, 0},
      {6, 0, PAD_BUTTON_X, -2, 0}, {7, -1, 0, 0, 0x0041},       {1000000, -1, 0, 0, 0x0041},
  };
  for (const Case& c : cases) {
    PADStatus st[PAD_MAX_CONTROLLERS];
    PADHostInputStateAt(c.frame, st);
    EXPECT_EQ(st[0].err, c.err0) << c.frame;
    EXPECT_EQ(st[0].button, c.button0) << c.frame;
    EXPECT_EQ(st[1].err, c.err1) << c.frame;
    EXPECT_EQ(st[1].button, c.button1) << c.frame;
    // Pad 3's only line is at frame 1, so frame 0 alone finds it unplugged. Pad 4 has no line at
    // all.
    EXPECT_EQ(st[2].err, c.frame >= 1 ? PAD_ERR_NONE : PAD_ERR_NO_CONTROLLER);
    EXPECT_EQ(st[3].err, PAD_ERR_NO_CONTROLLER);
  }
  PADStatus st[PAD_MAX_CONTROLLERS];
  // Frame 1 has no line for pad 1, so all six analog values must carry over from frame 0. Pad 3
  // gives just one number, and the rest read as 0.
  PADHostInputStateAt(1, st);
  EXPECT_EQ(std::vector<int>({st[0].stickX, st[0].stickY, st[0].substickX, st[0].substickY, st[0].triggerLeft,
                              st[0].triggerRight}),
            std::vector<int>({10, -20, 30, -40, 5, 6}));
  EXPECT_EQ(std::vector<int>({st[2].button, st[2].stickX, st[2].stickY, st[2].triggerRight}),
            std::vector<int>({PAD_BUTTON_Y, 7, 0, 0}));

  // The sampling after present N reads the state of frame N.
  PADSetSamplingCallback(nullptr);
  // The count is shared by the process, so it starts from 0 here and is put back at the end. Three
  // presents bring it to 3, where pad 2 turns not ready and pad 1 holds x.
  HostFrameCountReset();
  for (int n = 0; n < 3; ++n) {
    HostFramePresented();
    PADRead(st);
  }
  EXPECT_EQ(st[1].err, PAD_ERR_NOT_READY);
  EXPECT_EQ(st[0].button, PAD_BUTTON_X);
  HostFrameCountReset();
}

TEST_F(Pad, InputFileErrorsNameTheFile) {
  std::string path = testing::TempDir() + "pad_input_bad.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("0 1 a\n1 1 jump\n", f);
  std::fclose(f);
  FILE* err = std::tmpfile();
  EXPECT_FALSE(PADHostInputLoad(path.c_str(), err));
  EXPECT_FALSE(PADHostInputLoad((path + ".missing").c_str(), err));
  // Both loads wrote to this stream. Going back to the start is needed to read their text, and C
  // requires a reposition between writing and reading.
  std::rewind(err);
  char buf[512] = {};
  // fread runs while the constructor's arguments are evaluated, so the buffer is filled before the
  // string copies that many bytes from it.
  std::string text(buf, std::fread(buf, 1, sizeof buf - 1, err));
  std::fclose(err);
  EXPECT_EQ(text, "game: " + path + ":2: unknown button 'jump'\ngame: " + path +
                      ".missing: cannot read: No such file or directory\n");
  // Neither failure leaves a script in force, not even the good first line.
  EXPECT_FALSE(PADHostInputActive());
}

}  // namespace
