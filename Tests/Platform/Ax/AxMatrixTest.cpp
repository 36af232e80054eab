// The stereo fold: front tones pass straight (delayed), a rear tone reaches both outputs shifted
// by 90 degrees with opposite signs, stronger on its own side.
#include "Tests/Platform/Ax/AxTestSupport.h"

namespace {

// Drives the four-bus to stereo fold with synthetic signals and measures what comes out. Tone
// builds a bus, Fold runs the four buses through a freshly reset matrix, and Channel splits the
// interleaved result so that AxRms and Correlation can compare levels and phase. Output sample i
// answers input sample i - 63, so the comparisons shift the input or start past that delay.
constexpr int kDelay = 63;  // the shifter's group delay
constexpr int kN = 32 * AX_FRAME_SAMPLES;

std::vector<int32_t> Tone(double hz, double amplitude) {
  std::vector<int32_t> x(kN);
  for (int i = 0; i < kN; ++i)
    x[i] = int32_t(std::lround(amplitude * std::sin(2 * M_PI * hz * i / AX_SAMPLE_RATE)));
  return x;
}

std::vector<int16_t> Fold(const std::vector<int32_t>* buses[4]) {
  // The matrix keeps samples between runs, so without the reset the tail of one fold would leak
  // into the start of the next.
  AXHostMatrixReset();
  std::vector<int16_t> out(2 * kN);
  const int32_t* const p[4] = {buses[0]->data(), buses[1]->data(), buses[2]->data(), buses[3]->data()};
  AXHostMatrixRun(p, out.data(), kN);
  return out;
}

std::vector<int32_t> Channel(const std::vector<int16_t>& st, int c) {
  std::vector<int32_t> x(st.size() / 2);
  for (size_t i = 0; i < x.size(); ++i) x[i] = st[2 * i + c];
  return x;
}

double Correlation(const std::vector<int32_t>& a, const std::vector<int32_t>& b, size_t from, size_t to) {
  // The result is 1 for the same shape, -1 for the inverted one and near 0 for a quarter turn,
  // whatever the amplitudes. Both signals need some energy in the window, or the division is 0 /
  // 0.
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = from; i < to; ++i) {
    ab += double(a[i]) * b[i];
    aa += double(a[i]) * a[i];
    bb += double(b[i]) * b[i];
  }
  return ab / std::sqrt(aa * bb);
}

TEST(AxMatrixTest, FrontPassesStraightThroughDelayed) {
  std::vector<int32_t> tone = Tone(1000, 12000), zero(kN, 0);
  const std::vector<int32_t>* buses[4] = {&tone, &zero, &zero, &zero};
  std::vector<int16_t> out = Fold(buses);
  for (int i = kDelay; i < kN; ++i) {
    ASSERT_EQ(out[2 * i], tone[i - kDelay]) << i;
    ASSERT_EQ(out[2 * i + 1], 0) << i;
  }
}

TEST(AxMatrixTest, ARearToneReachesBothSidesShiftedWithOppositeSigns) {
  struct Case {
    double hz;
    int rear;  // bus 2 rear left, bus 3 rear right
  } cases[] = {{1000, 2}, {440, 3}, {5000, 2}};
  for (const Case& c : cases) {
    std::vector<int32_t> tone = Tone(c.hz, 10000), zero(kN, 0);
    const std::vector<int32_t>* buses[4] = {&zero, &zero, &zero, &zero};
    buses[c.rear] = &tone;
    std::vector<int16_t> out = Fold(buses);
    std::vector<int32_t> left = Channel(out, 0), right = Channel(out, 1);
    std::vector<int32_t> delayed(kN, 0);
    for (int i = kDelay; i < kN; ++i) delayed[i] = tone[i - kDelay];
    // Skipping four frames, 640 samples, leaves the delay and the shifter's start-up out of the
    // measures.
    size_t from = 4 * AX_FRAME_SAMPLES, to = kN;
    double in = AxRms(delayed, from, to);
    double own = AxRms(c.rear == 2 ? left : right, from, to) / in;
    double other = AxRms(c.rear == 2 ? right : left, from, to) / in;
    // The two gains keep the tone's power: 0.8718 squared is 0.76, 0.4899 squared is 0.24, and
    // together they make 1.
    EXPECT_NEAR(own, 0.8718, 0.02) << c.hz;
    EXPECT_NEAR(other, 0.4899, 0.02) << c.hz;
    EXPECT_LT(Correlation(left, right, from, to), -0.99) << c.hz;          // opposite signs
    EXPECT_NEAR(Correlation(left, delayed, from, to), 0.0, 0.05) << c.hz;  // a quarter turn
  }
}

TEST(AxMatrixTest, TheOutputClampsToSixteenBits) {
  std::vector<int32_t> loud(kN, 100000), quiet(kN, -100000), zero(kN, 0);
  const std::vector<int32_t>* buses[4] = {&loud, &quiet, &zero, &zero};
  std::vector<int16_t> out = Fold(buses);
  // Sample 100 is past the 63-sample delay, so the loud input has arrived.
  EXPECT_EQ(out[2 * 100], 32767);
  EXPECT_EQ(out[2 * 100 + 1], -32768);
}

}  // namespace
