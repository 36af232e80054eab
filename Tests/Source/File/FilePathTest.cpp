// Path making: root + sub-path with slashes, the platform extension, and the length limits.
#include <gtest/gtest.h>

#include <string>

#include "Source/File/File.h"

namespace {

class FilePathTest : public ::testing::Test {
 protected:
  // Root and extension are shared by all path calls, so they are put back for the next test.
  void TearDown() override { VkeFileSystemPathSet("", "GCN"); }
};

TEST_F(FilePathTest, MakesRootPlusSubPathWithSlashes) {
  // Root and sub-path are joined as they are, with no slash added, so a root must bring its own.
  // Backslashes turn into slashes in both parts, and a null part counts as empty.
  struct Case {
    const char* root;
    const char* sub;
    const char* made;
  } cases[] = {
      {"", "a\\b", "a/b"},
      {"data\\", "x\\y/z", "data/x/y/z"},
      {"root/", nullptr, "root/"},
      {nullptr, "plain", "plain"},
  };
  for (const Case& c : cases) {
    VkeFileSystemPathSet(c.root, "GCN");
    EXPECT_STREQ(VkeFilePathMake(c.sub), c.made) << (c.sub ? c.sub : "(null)");
  }
}

TEST_F(FilePathTest, ExtensionAppendsToTheLastMadePath) {
  VkeFileSystemPathSet("", "GCN");
  VkeFilePathMake("a\\b");
  // The extension is added in place to the path that VkeFilePathMake keeps, so a second call adds
  // it again.
  EXPECT_STREQ(VkeFilePathPlatExtAdd(), "a/b.GCN");
  EXPECT_STREQ(VkeFilePathPlatExtAdd(), "a/b.GCN.GCN");
  // A null extension is empty, but the dot is still written.
  VkeFileSystemPathSet("", nullptr);
  VkeFilePathMake("c");
  EXPECT_STREQ(VkeFilePathPlatExtAdd(), "c.");
}

TEST_F(FilePathTest, LimitsCutAt255And15Characters) {
  const std::string longText(300, 'r');
  VkeFileSystemPathSet(longText.c_str(), std::string(20, 'e').c_str());
  EXPECT_EQ(std::string(VkeFilePathMake("sub")), std::string(255, 'r'));  // the root alone is cut
  VkeFileSystemPathSet("", std::string(20, 'e').c_str());
  EXPECT_EQ(std::string(VkeFilePathMake("x")), "x");
  EXPECT_EQ(std::string(VkeFilePathPlatExtAdd()), "x." + std::string(15, 'e'));
  VkeFileSystemPathSet("ab", "GCN");
  // The root's 2 characters leave room for 253 of the 300, which fills all 255.
  EXPECT_EQ(std::string(VkeFilePathMake(longText.c_str())), "ab" + std::string(253, 'r'));
  EXPECT_EQ(std::string(VkeFilePathPlatExtAdd()).size(), 255u);  // no room left for the extension
}

}  // namespace
