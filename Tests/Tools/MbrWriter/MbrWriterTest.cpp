// The member-file writer: files written to a disc folder read back field for field through the
// disc stand-in; chunk headers, library stamps, the path table and member paths.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Rw/RwFile.h"
#include "Platform/Rw/RwStream.h"
#include "Platform/RtFs/RtFs.h"
#include "Platform/RtFs/RtFsHost.h"
#include "Source/Common/BeStream.h"
#include "Source/Common/VkeTypes.h"
#include "Tools/MbrWriter/MbrWriter.h"

namespace {

namespace fs = std::filesystem;

// Writes members and chunks, then reads them back through the disc file system, through a memory
// stream or as raw bytes. SetUp makes a new folder for each test; the disc tests write into it
// with MbrDisc and then call Mount to open it. TearDown closes the file system before it drops the
// root and deletes the folder, also for tests that never mounted. Member records are big-endian
// while chunks are little-endian, so the two are read with different calls.
class MbrWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the template must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/mbrw_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }

  void TearDown() override {
    RtFSManagerClose();
    RtFsHostRootSet(nullptr);
    fs::remove_all(dir_);
  }

  // The world's file-system boot over the written folder.
  void Mount() {
    RtFsHostRootSet(dir_.c_str());
    ASSERT_TRUE(RtFSManagerOpen(1));
    RtFileSystem* fs = RtGcnDVDFSystemInit(9, buffer_, 2048, "FILE:", "FILE", nullptr);
    ASSERT_TRUE(RtFSManagerRegister(fs));
    ASSERT_EQ(RtFSManagerSetDefaultFileSystem(fs), fs);
  }

  fs::path dir_;
  // One 2048-byte buffer for each of the nine slots given in Mount. As a member it outlives the
  // mounted file system, which TearDown closes.
  RwUInt8 buffer_[9 * 2048];
};

TEST_F(MbrWriterTest, MemberWithRefListStreamAndChunkReadsBackFieldForField) {
  MbrMember inner(VKE_MODULE_ID_MODEL);
  inner.RefList({0x0042});
  // The chunk's body is written little-endian, unlike the S16 before it; the inner member then
  // goes into the outer one as finished bytes with its own size field.
  inner.Record(VKE_MODULE_ID_MODEL).S16(-2).Append(MbrRwChunk(0x10).U32(0xDEADBEEF).Bytes());
  MbrMember outer(VKE_MODULE_ID_GROUP);
  outer.RefList({0x1234, 0, 0x7FFF});
  outer.Record(VKE_MODULE_ID_DATA)
      .U8(0xAB)
      .S32(-5)
      .F32(1.5f)
      .V3d({1, -2, 3})
      .Rgba({1, 2, 3, 4})
      .Text("name", 8)
      .Append(inner.Bytes());
  MbrDisc disc(dir_.string(), false);
  ASSERT_TRUE(disc.Member(0x0123, outer));
  ASSERT_EQ(disc.MemberPath(0x0123), "gcn/0/1/2/0123.OBJ");
  Mount();

  // The name differs from the written path in its separators and in the case of folder and
  // extension, so opening it needs both to be translated.
  RwStream* s = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "GCN\\0\\1\\2\\0123.obj");
  ASSERT_NE(s, nullptr);
  BeStreamReader r(s);
  // Inner: 5 + 9 + 19 = 33 bytes, where 5 is the size field and module id and 12 the chunk header.
  // Outer: 5 + 17 + 34 + 33 = 89.
  const uint32_t innerSize = 5 + (1 + 4 + 4) + (1 + 2 + 12 + 4);
  const uint32_t outerSize = 5 + (1 + 4 + 12) + (1 + 1 + 4 + 4 + 12 + 4 + 8) + innerSize;
  EXPECT_EQ(r.U32(), outerSize);
  EXPECT_EQ(r.U8(), VKE_MODULE_ID_GROUP);
  EXPECT_EQ(r.U8(), VKE_MODULE_ID_WORLD);
  EXPECT_EQ(r.U32(), 3u);
  EXPECT_EQ(r.U32(), 0x1234u);
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 0x7FFFu);
  EXPECT_EQ(r.U8(), VKE_MODULE_ID_DATA);
  EXPECT_EQ(r.U8(), 0xAB);
  EXPECT_EQ(r.S32(), -5);
  EXPECT_EQ(r.F32(), 1.5f);
  RwV3d v = r.V3d();
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(v.y, -2.0f);
  EXPECT_EQ(v.z, 3.0f);
  RwRGBA c = r.Rgba();
  // Each channel gets its own decimal place, so one comparison also catches swapped channels: 1 +
  // 20 + 300 + 4000.
  EXPECT_EQ(c.red + c.green * 10 + c.blue * 100 + c.alpha * 1000, 4321);
  char name[8];
  r.Bytes(name, 8);
  EXPECT_EQ(std::string(name, 8), std::string("name\0\0\0\0", 8));
  // The embedded member stream.
  EXPECT_EQ(r.U32(), innerSize);
  EXPECT_EQ(r.U8(), VKE_MODULE_ID_MODEL);
  EXPECT_EQ(r.U8(), VKE_MODULE_ID_WORLD);
  EXPECT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.U32(), 0x42u);
  EXPECT_EQ(r.U8(), VKE_MODULE_ID_MODEL);
  EXPECT_EQ(r.S16(), -2);
  ASSERT_TRUE(r.Ok());
  // What remains is the chunk, 12 header bytes and 4 of body: 89 - 16 = 73. It is read from s
  // directly, which works only while r has not read ahead.
  EXPECT_EQ(r.Consumed(), outerSize - 16);
  RwChunkHeaderInfo info{};
  ASSERT_TRUE(RwStreamReadChunkHeaderInfo(s, &info));
  EXPECT_EQ(info.type, 0x10u);
  EXPECT_EQ(info.length, 4u);
  EXPECT_EQ(info.version, kMbrRwVersion);
  uint8_t body[4];
  ASSERT_EQ(RwStreamRead(s, body, 4), 4u);
  EXPECT_EQ(body[0], 0xEF);  // chunk bodies are little-endian
  EXPECT_EQ(body[3], 0xDE);
  EXPECT_EQ(RwStreamRead(s, body, 1), 0u);  // exactly the size the header gave
  EXPECT_TRUE(RwStreamClose(s, nullptr));
}

TEST_F(MbrWriterTest, EmptyMemberIsItsFiveHeaderBytes) {
  MbrData bytes = MbrMember(VKE_MODULE_ID_ACTOR).Bytes();
  // The size counts its own four bytes as well as the module id.
  EXPECT_EQ(bytes, (MbrData{0, 0, 0, 5, VKE_MODULE_ID_ACTOR}));
}

TEST_F(MbrWriterTest, TextFieldsAreCutToLeaveATerminator) {
  MbrBytes b;
  // Width 4 keeps three letters and a zero, a null text fills its 2 bytes with zeros, and width 0
  // writes nothing.
  b.Text("abcdef", 4).Text(nullptr, 2).Text("x", 0);
  EXPECT_EQ(b.Data(), (MbrData{'a', 'b', 'c', 0, 0, 0}));
}

TEST_F(MbrWriterTest, LibraryStampsPackAsTheRendererReadsThem) {
  struct Case {
    uint32_t version, build, stamp;
  } cases[] = {
      {0x37000, 0, 0x1C000000}, {0x37002, 0x0065, 0x1C020065}, {0x36003, 0xFFFF, 0x1803FFFF},
      {0x35000, 0, 0x14000000}, {0x34003, 0, 0x10030000},      {0x31000, 0, 0x00000310},
  };
  for (const Case& c : cases) {
    // For 0x37002 and build 0x65, 0x7000 << 14 gives 0x1C000000, 2 << 16 gives 0x00020000, and the
    // build fills the low half. The oldest form is just 0x31000 >> 8 = 0x310, with no room for a
    // build, which therefore reads back as 0.
    EXPECT_EQ(MbrRwLibraryStamp(c.version, c.build), c.stamp) << std::hex << c.version;
    MbrData bytes = MbrRwChunk(0x16, c.version, c.build).Bytes();
    RwMemory mem{bytes.data(), static_cast<RwUInt32>(bytes.size())};
    RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
    RwChunkHeaderInfo info{};
    ASSERT_TRUE(RwStreamReadChunkHeaderInfo(s, &info));
    EXPECT_EQ(info.version, c.version);
    EXPECT_EQ(info.buildNum, c.version > 0x31000 ? c.build : 0u);
    RwStreamClose(s, nullptr);
  }
  MbrData stamped = MbrRwChunk(0x01, 0x37002, 0x65).Bytes();
  EXPECT_EQ(MbrData(stamped.begin() + 8, stamped.end()), (MbrData{0x65, 0x00, 0x02, 0x1C}));
}

TEST_F(MbrWriterTest, NestedChunkLengthsCountChildHeaders) {
  MbrRwChunk parent(0x10);
  parent.Child(MbrRwChunk(0x01).U32(7).U16(1)).Child(MbrRwChunk(0x03));
  MbrData bytes = parent.Bytes();
  ASSERT_EQ(bytes.size(), 12u + (12 + 6) + 12);
  // 18 + 12 = 30, without the parent's own 12. One byte is enough to check, as the low byte comes
  // first.
  EXPECT_EQ(bytes[4], 30);  // parent length: both children with their headers
  EXPECT_EQ(bytes[12 + 4], 6);
  EXPECT_EQ(bytes[12 + 18 + 4], 0);
}

TEST_F(MbrWriterTest, PathTableAndMemberPaths) {
  MbrPathTable table;
  // An entry that was never set defaults to guid >> 4.
  EXPECT_EQ(table.Get(0x1234), 0x123);
  EXPECT_TRUE(table.Set(0x0042, 0x0ABC));
  // The table has 32768 two-byte entries, 65536 bytes in all, so 0x7FFF is the last guid it can
  // hold.
  EXPECT_FALSE(table.Set(0x8000, 1));
  MbrData bytes = table.Bytes();
  ASSERT_EQ(bytes.size(), 65536u);
  EXPECT_EQ(BeLoadU16(&bytes[0x1234 * 2]), 0x123);
  EXPECT_EQ(BeLoadU16(&bytes[0x42 * 2]), 0x0ABC);
  struct Case {
    uint32_t guid;
    uint16_t entry;
    const char* prefix;
    const char* path;
  } cases[] = {
      {0x1234, 0x123, "gcn", "gcn/1/2/3/1234.OBJ"},
      {0x0123, 0x012, "gcn", "gcn/0/1/2/0123.OBJ"},
      {0x0042, 0xFABC, "obj", "obj/a/b/c/0042.OBJ"},  // only the low 12 bits count
  };
  for (const Case& c : cases) EXPECT_EQ(MbrMemberPath(c.guid, c.entry, c.prefix), c.path);
}

TEST_F(MbrWriterTest, DiscWithPathTablePlacesMembersByTheTable) {
  MbrDisc disc(dir_.string(), true);
  // Set before Member writes the file, since the entry decides its folder: 0x0ABC gives a/b/c,
  // where the default 0x004 would give 0/0/4.
  disc.PathTable().Set(0x0042, 0x0ABC);
  ASSERT_TRUE(disc.Member(0x0042, MbrMember(VKE_MODULE_ID_ACTOR)));
  ASSERT_TRUE(disc.Finish());
  Mount();
  EXPECT_TRUE(RwFexist("obj/a/b/c/0042.OBJ"));
  RwStream* s = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "PATH.DAT");
  ASSERT_NE(s, nullptr);
  std::vector<uint8_t> table(65536);
  EXPECT_EQ(RwStreamRead(s, table.data(), 65536), 65536u);
  EXPECT_EQ(BeLoadU16(&table[0x42 * 2]), 0x0ABC);
  RwStreamClose(s, nullptr);
}

}  // namespace
