// A save cut short by a pull or a power cut, at every refresh of the write and after every
// sector it writes, on a card with and without the game's file: the write never reports success
// unless the save is whole, and the next load gives the previous save, the new one, or a failure.
#include <string>
#include <vector>

#include "Tests/Source/Card/CardTestFixture.h"

namespace {

constexpr uint32_t kBig = 0x5A0;
constexpr uint32_t kSaveBytes = 20000;

// A 20000-byte save whose bytes are zero but one in each of the three card sectors it spans
// (stream bytes 0, 7072 and 15264 sit at the starts of image sectors 0, 1 and 2). The marks of
// the two saves differ so that no mix of their sectors sums to the checksum target.
std::vector<uint8_t> SaveBytes(uint8_t a, uint8_t b, uint8_t c) {
  std::vector<uint8_t> v(kSaveBytes, 0);
  v[0] = a;
  v[7072] = b;
  v[15264] = c;
  return v;
}
const std::vector<uint8_t> kOld = SaveBytes(1, 2, 4), kNew = SaveBytes(8, 16, 32);

enum Cut { CUT_NONE, CUT_PULL, CUT_POWER };

class CardCutTest : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    MbrCardMainIo io = CardMainIo();
    io.guid = kBig;
    io.subFiles = {{"options", 30000}, {"season", 2000}};  // a five-sector image
    ASSERT_TRUE(CardMembersLoad(io));
  }
  static bool Begin(const std::vector<uint8_t>& save) {
    if (Access() != CARD_STATE_READY || !VkeCardSysWritePrepare()) return false;
    CardBufferWrite(save.data(), static_cast<uint32_t>(save.size()));
    return VkeCardSysWriteBegin(kBig, "options", 0) == 1;
  }
  // A write with a cut before refresh `at` (0: right after the begin); the result and the
  // refreshes it took.
  static int32_t Write(const std::vector<uint8_t>& save, Cut cut, int at, int* refreshes) {
    EXPECT_TRUE(Begin(save));
    int n = 0;
    while (n < 1000 && !VkeCardSysWriteEndChk()) {
      if (n == at && cut == CUT_PULL) CARDHostPull(0);
      if (n == at && cut == CUT_POWER) CARDHostPowerCut(0);
      VkeCardSysRefresh();
      ++n;
    }
    EXPECT_LT(n, 1000);
    *refreshes = n;
    return VkeCardResultGet();
  }
  // What the next run (power) or the next access after the card is back (pull) reads.
  static int32_t Reload(Cut cut, std::vector<uint8_t>* save) {
    if (cut == CUT_POWER) {
      CARDHostRestart();
      VkiCardModuleBoot();
    } else {
      CARDHostInsert(0);
    }
    if (Access() != CARD_STATE_READY || !VkeCardSysReadBegin(kBig, "options")) return -1;
    Until(VkeCardSysReadEndChk);
    if (VkeCardResultGet() == CARD_OK) {
      save->assign(kSaveBytes, 0);
      if (!CardBufferRead(save->data(), kSaveBytes)) return -2;
    }
    return VkeCardResultGet();
  }
  void Fresh(bool withFile) {
    TearDown();
    SetUp();
    int n = 0;
    if (withFile) {
      ASSERT_EQ(Write(kOld, CUT_NONE, -1, &n), CARD_OK);
    }
  }
};

TEST_F(CardCutTest, ACutWriteIsNeverASuccessWithBadBytes) {
  for (bool withFile : {false, true}) {
    Fresh(withFile);
    int total = 0;
    ASSERT_EQ(Write(kNew, CUT_NONE, -1, &total), CARD_OK);
    ASSERT_GT(total, 8);
    for (Cut cut : {CUT_PULL, CUT_POWER}) {
      // Cuts between refreshes, at every step: read, fill and write, create, status, close.
      for (int at = 0; at <= total; ++at) {
        SCOPED_TRACE(std::string(withFile ? "with" : "without") + " the file, " +
                     (cut == CUT_PULL ? "pull" : "power") + " before refresh " + std::to_string(at));
        Fresh(withFile);
        int n = 0;
        int32_t result = Write(kNew, cut, at, &n);
        // The last refresh only collects the close: a pull then finds the save written.
        if (cut == CUT_PULL && at < total - 1) {
          EXPECT_NE(result, CARD_OK);
        }
        std::vector<uint8_t> read;
        int32_t reread = Reload(cut, &read);
        if (result == CARD_OK) {
          EXPECT_EQ(reread, CARD_OK);
        }
        if (reread == CARD_OK) {
          EXPECT_TRUE(read == kNew || (withFile && read == kOld));
          if (result == CARD_OK) {
            EXPECT_TRUE(read == kNew);
          }
        } else {
          EXPECT_TRUE(reread == CARD_NO_FILE || reread == CARD_CORRUPT) << reread;
        }
      }
      // Cuts inside the image write, after each of its sectors.
      for (int sectors = 0; sectors <= 5; ++sectors) {
        SCOPED_TRACE(std::string(withFile ? "with" : "without") + " the file, " +
                     (cut == CUT_PULL ? "pull" : "power") + " after sector " + std::to_string(sectors));
        Fresh(withFile);
        CARDHostWriteCutSet(0, sectors, cut == CUT_PULL ? CARD_HOST_CUT_PULL : CARD_HOST_CUT_POWER);
        int n = 0;
        EXPECT_NE(Write(kNew, CUT_NONE, -1, &n), CARD_OK);
        std::vector<uint8_t> read;
        int32_t reread = Reload(cut, &read);
        if (reread == CARD_OK)
          EXPECT_TRUE(read == kNew || (withFile && read == kOld));
        else
          EXPECT_TRUE(reread == CARD_NO_FILE || reread == CARD_CORRUPT) << reread;
        // Each torn image is caught: only a whole one, old or new, reads back.
        if (sectors > 0 && sectors < 3) {
          EXPECT_EQ(reread, CARD_CORRUPT);
        }
        if (!withFile && sectors == 0) {
          EXPECT_EQ(reread, CARD_NO_FILE);
        }
      }
    }
  }
}

}  // namespace
