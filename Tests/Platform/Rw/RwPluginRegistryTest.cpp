// Plugin registries: ordered hooks, late registration refused, and the extension stream walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Rw/RwFrame.h"
#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwPluginRegistry.h"
#include "Platform/Rw/RwStream.h"

namespace {

// Checks a registry that appends plugin data to an object and runs each plugin's hooks with the
// offset of its own area. The hooks write what they do into a shared trail, so the tests can
// compare the exact order of construction and destruction. Objects here are plain byte buffers
// sized by ObjectSize, which is read once all plugins are registered so that every area is
// included. Registration closes as soon as an object exists, since a later plugin would have no
// room in it.
struct Thing {
  int own;
};

std::string gTrail;

// A non-null result reports success; the Fail hook below returns null to make construction stop.
void* Make(void* object, RwInt32 offset, RwInt32) {
  gTrail += "c" + std::to_string(offset) + " ";
  *reinterpret_cast<RwInt32*>(static_cast<RwUInt8*>(object) + offset) = 7;
  return object;
}
void* Fail(void*, RwInt32, RwInt32) {
  return nullptr;
}
void* Unmake(void* object, RwInt32 offset, RwInt32) {
  gTrail += "d" + std::to_string(offset) + " ";
  return object;
}
// Takes only a length of exactly 4 and a complete read, and otherwise returns null to report
// failure.
RwStream* ReadWord(RwStream* s, RwInt32 length, void* object, RwInt32 offset, RwInt32) {
  return length == 4 && RwStreamRead(s, static_cast<RwUInt8*>(object) + offset, 4) == 4 ? s : nullptr;
}
RwStream* WriteWord(RwStream* s, RwInt32, const void* object, RwInt32 offset, RwInt32) {
  return RwStreamWrite(s, static_cast<const RwUInt8*>(object) + offset, 4);
}
// Must agree with the four bytes that WriteWord writes, or the written chunk would not match its
// stated size.
RwInt32 WordSize(const void*, RwInt32, RwInt32) {
  return 4;
}

TEST(RwPluginRegistryTest, HooksRunInOrderAndDestructionInReverse) {
  RwPluginRegistry r(sizeof(Thing));
  RwInt32 a = r.Register(4, 0x11F, Make, Unmake, nullptr);
  RwInt32 b = r.Register(4, 0x120, Make, Unmake, nullptr);
  EXPECT_EQ(r.Register(4, 0x11F, Make, Unmake, nullptr), -1);  // one registration per id
  // Plugin areas start behind the base structure, so a hook cannot overwrite its members.
  ASSERT_GE(a, RwInt32(sizeof(Thing)));
  ASSERT_GT(b, a);
  std::vector<RwUInt8> object(r.ObjectSize());
  gTrail.clear();
  ASSERT_TRUE(r.Construct(object.data()));
  EXPECT_EQ(r.Register(4, 0x121, Make, Unmake, nullptr), -1);  // objects exist: too late
  r.Destruct(object.data());
  EXPECT_EQ(gTrail, "c" + std::to_string(a) + " c" + std::to_string(b) + " d" + std::to_string(b) + " d" +
                        std::to_string(a) + " ");
}

TEST(RwPluginRegistryTest, AFailingConstructorUndoesTheOthers) {
  RwPluginRegistry r(sizeof(Thing));
  RwInt32 a = r.Register(4, 1, Make, Unmake, nullptr);
  // Registered second, so one plugin is already constructed when this one fails. The trail then
  // shows only that first one being undone: the plugin that failed gets no destructor call.
  r.Register(4, 2, Fail, Unmake, nullptr);
  std::vector<RwUInt8> object(r.ObjectSize());
  gTrail.clear();
  EXPECT_FALSE(r.Construct(object.data()));
  EXPECT_EQ(gTrail, "c" + std::to_string(a) + " d" + std::to_string(a) + " ");
  // A failed construction must not count as a living object.
  EXPECT_EQ(r.LiveCount(), 0);
}

TEST(RwPluginRegistryTest, ExtensionsRoundTripAndUnknownChunksAreSkipped) {
  RwPluginRegistry r(sizeof(Thing));
  RwInt32 a = r.Register(4, 0x11F, nullptr, nullptr, nullptr);
  r.RegisterStream(0x11F, ReadWord, WriteWord, WordSize);
  std::vector<RwUInt8> object(r.ObjectSize(), 0), back(r.ObjectSize(), 0);
  *reinterpret_cast<RwUInt32*>(&object[a]) = 0xDEADBEEF;
  // An unknown plugin chunk first, then ours.
  std::vector<RwUInt8> bytes = {0x99, 0x09, 0, 0, 3, 0, 0, 0, 0, 0, 2, 0x1C, 1, 2, 3};
  // Leaves the 15 bytes of the unknown chunk in place and adds room behind them for a 12-byte
  // header and the plugin's data.
  bytes.resize(bytes.size() + 12 + r.StreamSize(object.data()));
  // The stream writes straight into the vector's storage, so the vector is not resized until the
  // stream is closed.
  RwMemory mem{bytes.data() + 15, RwUInt32(bytes.size() - 15)};
  RwStream* w = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, &mem);
  ASSERT_TRUE(r.StreamWrite(w, object.data()));
  RwStreamClose(w, nullptr);
  // Trims to the exact length of 31 bytes: 15 for the unknown chunk, 12 for the second header and
  // 4 for its word.
  bytes.resize(15 + 16);
  RwMemory in{bytes.data(), RwUInt32(bytes.size())};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &in);
  EXPECT_TRUE(r.StreamRead(s, RwUInt32(bytes.size()), back.data()));
  RwStreamClose(s, nullptr);
  EXPECT_EQ(*reinterpret_cast<RwUInt32*>(&back[a]), 0xDEADBEEFu);
  // 15 + 12 = 27, so the data ends right behind the second header and the four bytes it announces
  // are missing.
  RwMemory cut{bytes.data(), 27};  // the second chunk overruns the body
  s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &cut);
  EXPECT_FALSE(r.StreamRead(s, 27, back.data()));
  RwStreamClose(s, nullptr);
}

TEST(RwPluginRegistryTest, FramesRefuseAPluginOnceAFrameExists) {
  RwFrame* f = RwFrameCreate();
  EXPECT_EQ(RwFrameRegisterPlugin(4, 0x7E01, nullptr, nullptr, nullptr), -1);
  RwFrameDestroy(f);
}

}  // namespace
