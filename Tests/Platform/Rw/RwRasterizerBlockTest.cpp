// Spans drawn eight pixels at a time match the pixel-by-pixel loop byte for byte, colour and
// depth: random spans over every texture kind, addressing mode, blend the blocks take, alpha and
// depth test and depth write, with attributes
// that include the values where rounding, clamping and the saturating conversions bite (NaN, the
// infinities, huge and tiny values, a q of 0, colours on the rounding edges).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "Platform/Rw/RwRasterizerSpanLocal.h"
#include "Platform/Rw/RwRenderState.h"

namespace {

// Draws random spans twice from the same starting buffers, once with the pixel blocks disabled and
// once enabled, and requires identical bytes. Draw supplies the randomness from a fixed seed, so a
// failing trial number can be reproduced with the same standard library. Each trial takes its
// texture, context, span and buffer contents from that one generator in sequence, so adding or
// removing a draw changes everything after it.
struct Draw {
  std::mt19937 rng{20261227};

  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  float Real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

  // Mostly ordinary values in [lo, hi], now and then one of the awkward ones.
  float Attribute(float lo, float hi) {
    // 254.49998 and 254.5 lie on either side of a rounding edge, 8388607.5 is the largest float
    // below 2^23 and still has a fraction, and 1e-40 is subnormal.
    static const float kOdd[] = {0.0f,
                                 -0.0f,
                                 std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 1e30f,
                                 -1e30f,
                                 1e-40f,
                                 -1e-40f,
                                 0.5f,
                                 254.5f,
                                 254.49998f,
                                 255.0f,
                                 3e8f,
                                 -3e8f,
                                 8388607.5f,
                                 -8388607.5f,
                                 -0.25f};
    // Int includes both ends, so one call in 41 returns an odd value and the index stops at the
    // last element.
    if (Int(0, 40) == 0) return kOdd[Int(0, int(std::size(kOdd)) - 1)];
    return Real(lo, hi);
  }
  // Steps are small, zero, or now and then odd.
  float Step(float scale) {
    int pick = Int(0, 30);
    if (pick == 0) return 0.0f;
    if (pick == 1) return Attribute(-scale, scale);
    // The usual step is an eighth of the scale at most: a scale of 12 changes a colour by up to
    // 1.5 per pixel.
    return Real(-scale, scale) / 8.0f;
  }
};

TEST(RwRasterizerBlockTest, BlocksDrawTheSamePixelsAsThePixelLoop) {
  // Without blocks both runs would use the pixel loop and the comparison would prove nothing, so
  // the test is skipped.
  if (RwRzBlockPick(RwRzTex::kNone, RwRzMix::kOff) == nullptr) GTEST_SKIP() << "no pixel blocks on this host";
  Draw d;
  constexpr RwInt32 kWidth = 96;
  std::vector<RwUInt8> target(kWidth * 4), texels;
  std::vector<float> depth(kWidth);
  const RwInt32 sizes[][2] = {{16, 16}, {8, 32}, {12, 20}, {1, 1}, {64, 4}};
  const RwInt32 alphaFuncs[] = {rwALPHATESTFUNCTIONALWAYS,   rwALPHATESTFUNCTIONGREATER,
                                rwALPHATESTFUNCTIONLESS,     rwALPHATESTFUNCTIONEQUAL,
                                rwALPHATESTFUNCTIONNEVER,    rwALPHATESTFUNCTIONGREATEREQUAL,
                                rwALPHATESTFUNCTIONNOTEQUAL, rwALPHATESTFUNCTIONLESSEQUAL};
  int compared = 0;
  for (int trial = 0; trial < 6000; ++trial) {
    const RwInt32* size = sizes[d.Int(0, int(std::size(sizes)) - 1)];
    RwInt32 w = size[0], h = size[1];
    texels.resize(size_t(w) * size_t(h) * 4);
    // A quarter of the bytes are forced to 0, so zero alpha turns up often.
    for (RwUInt8& t : texels) t = RwUInt8(d.Int(0, 3) == 0 ? 0 : d.Int(0, 255));

    RwRzContext ctx{};
    ctx.colourPixels = target.data();
    ctx.colourStride = kWidth * 4;
    ctx.width = kWidth, ctx.height = 1;
    ctx.fast8888 = true;
    // One trial in three has no depth buffer, leaving its pointer null and both depth flags false.
    if (d.Int(0, 2) != 0) {
      ctx.depthPixels = reinterpret_cast<RwUInt8*>(depth.data());
      ctx.depthStride = kWidth * 4;
      ctx.zTest = d.Int(0, 3) != 0;
      ctx.zWrite = d.Int(0, 1) != 0;
    }
    ctx.blend = d.Int(0, 3) != 0;
    ctx.srcBlend = rwBLENDSRCALPHA, ctx.dstBlend = rwBLENDINVSRCALPHA;
    ctx.alphaFunc = alphaFuncs[d.Int(0, int(std::size(alphaFuncs)) - 1)];
    ctx.alphaRef = d.Int(0, 255);
    ctx.gouraud = d.Int(0, 3) != 0;
    int kind = d.Int(0, 3);  // none, nearest, linear, one colour
    ctx.textured = kind != 0;
    RwRzTexture& t = ctx.texture;
    // Set again in every trial, because the resize above may have moved the texels.
    t.pixels = t.texels = texels.data();
    t.stride = t.pitch = w * 4;
    t.width = w, t.height = h, t.depth = 32, t.format = rwRASTERFORMAT8888;
    // Picks from wrap to border as one unbroken run of mode values.
    t.addressU = d.Int(rwTEXTUREADDRESSWRAP, rwTEXTUREADDRESSBORDER);
    t.addressV = d.Int(rwTEXTUREADDRESSWRAP, rwTEXTUREADDRESSBORDER);
    t.linear = kind == 2;
    t.border = {RwUInt8(d.Int(0, 255)), RwUInt8(d.Int(0, 255)), RwUInt8(d.Int(0, 255)),
                RwUInt8(d.Int(0, 255))};
    // Wrapping a power-of-two size can be done with a bit mask: 16 gives 15, and -1 & 15 is 15. A
    // size of 12, or another addressing mode, gives -1 instead.
    auto mask = [](RwInt32 n, RwInt32 mode) {
      return mode == rwTEXTUREADDRESSWRAP && (n & (n - 1)) == 0 ? n - 1 : -1;
    };
    t.maskU = mask(w, t.addressU), t.maskV = mask(h, t.addressV);
    t.uniform = kind == 3;
    // Int yields only 31 random bits here, so doubling and adding one more bit covers all 32.
    t.uniformColour = RwUInt32(d.Int(0, 0x7FFFFFFF)) * 2u + RwUInt32(d.Int(0, 1));

    RwRzVertex at{}, dx{}, level{};
    at.q = d.Int(0, 20) == 0 ? 0.0f : d.Attribute(0.01f, 4.0f);
    dx.q = d.Step(0.05f);
    bool divide = d.Int(0, 2) != 0;
    // For a perspective span the attributes are stored multiplied by q, so dividing restores the
    // intended range: red 200 at q 0.5 is stored as 100.
    float k = divide ? at.q : 1.0f;
    float* colour[4] = {&at.r, &at.g, &at.b, &at.a};
    float* colourStep[4] = {&dx.r, &dx.g, &dx.b, &dx.a};
    // The range reaches past both 0 and 255 so that clamping is exercised.
    for (int c = 0; c < 4; ++c) {
      *colour[c] = d.Attribute(-20.0f, 275.0f) * k;
      *colourStep[c] = d.Step(12.0f);
    }
    at.u = d.Attribute(-3.0f, 3.0f) * k, at.v = d.Attribute(-3.0f, 3.0f) * k;
    dx.u = d.Step(0.4f), dx.v = d.Step(0.4f);
    at.z = d.Attribute(-0.2f, 1.2f), dx.z = d.Step(0.05f);
    RwRGBA flat = {RwUInt8(d.Int(0, 255)), RwUInt8(d.Int(0, 255)), RwUInt8(d.Int(0, 255)),
                   RwUInt8(d.Int(0, 255))};
    // The count is limited by the start, so the span stays inside the row: x = 20 allows at most
    // 76 pixels. Counts that are not multiples of eight leave a remainder after the blocks.
    RwInt32 x = d.Int(0, 20), count = d.Int(1, kWidth - x);
    RwRzSpan span{x, 0, count, at, &dx, divide, ctx.gouraud ? nullptr : &flat};

    for (RwUInt8& p : target) p = RwUInt8(d.Int(0, 255));
    for (float& z : depth) z = d.Attribute(0.0f, 1.0f);
    if (d.Int(0, 3) == 0) {  // a span level with what the buffer holds: ties decide
      // The span holds only a pointer, so it sees the values assigned to level on the next line.
      // With a z step of 0 and about half the buffer equal to at.z, the depth test meets exact
      // equality.
      span.dx = &level;
      level = dx, level.z = 0.0f;
      for (float& z : depth) z = d.Int(0, 1) == 0 ? at.z : d.Attribute(0.0f, 1.0f);
    }
    std::vector<RwUInt8> before = target;
    std::vector<float> depthBefore = depth;
    // The switch must be set before RwRzSpanPick, which chooses the function to run.
    RwRzBlocksEnable(false);
    RwRzSpanPick(ctx)(ctx, span);
    std::vector<RwUInt8> loop = target;
    std::vector<float> depthLoop = depth;
    // The sizes match, so the assignments refill the existing storage and the pointers in ctx stay
    // valid.
    target = before, depth = depthBefore;
    RwRzBlocksEnable(true);
    RwRzSpanPick(ctx)(ctx, span);
    // Depth is compared as bytes because a NaN never equals itself as a float, and 0.0 would equal
    // -0.0.
    ASSERT_EQ(0, std::memcmp(depthLoop.data(), depth.data(), depth.size() * 4)) << "depth, trial " << trial;
    ASSERT_EQ(loop, target) << "trial " << trial << " kind " << kind << " count " << count << " divide "
                            << divide << " blend " << ctx.blend << " alpha " << ctx.alphaFunc;
    // Adds 1 when the loop changed any colour byte; without this count, spans that draw nothing
    // could pass unnoticed.
    compared += loop != before;
  }
  EXPECT_GT(compared, 2000);  // most spans really draw something
}

}  // namespace
