// The registry holds identifiers below 0x8000 and ignores any other. A record of the engine's own
// kinds naming one is refused before anything is built, so nothing is left allocated and
// unreachable (the leak check of the sanitizer build sees it), and the same record with an
// identifier inside the registry loads.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Base/Log.h"
#include "Source/Area/Area.h"
#include "Source/Camera/Camera.h"
#include "Source/Data/Data.h"
#include "Source/Layout/Layout.h"
#include "Source/NodeNet/NodeNet.h"
#include "Source/Pvs/Pvs.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/Spline/Spline.h"
#include "Source/Terrain/Terrain.h"
#include "Source/Transform/Transform.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrArea.h"
#include "Tools/MbrWriter/MbrCamera.h"
#include "Tools/MbrWriter/MbrCore.h"
#include "Tools/MbrWriter/MbrLayout.h"
#include "Tools/MbrWriter/MbrNodeNet.h"
#include "Tools/MbrWriter/MbrPvs.h"
#include "Tools/MbrWriter/MbrScene.h"
#include "Tools/MbrWriter/MbrTerrain.h"

namespace {

// Loads records whose own identifier lies outside the registry, then the same records with a valid
// one, for two groups of member kinds. Small builders turn an identifier into complete member
// bytes, so a table of cases can run each kind through the same steps. The error channel is sent
// to this string for the length of a test, and each refusal is recognised by its text. Every test
// boots the shell and modules itself and shuts them down at the end, members before modules and
// modules before the shell.
std::string gLog;

// The sink for the error channel. It appends, so a refusal reported in several pieces is kept
// whole; the loops clear the string before each case.
void Keep(VkLogChannel_, const char* text) {
  gLog += text;
}

// Like the other builders, it varies nothing but the identifier, so a load that fails with one and
// succeeds with another differs for that reason alone.
MbrData Pvs(uint32_t guid) {
  MbrPvsIo io;
  io.guid = guid;
  io.nodes = {{0, 0, 0, 5}};
  io.links = {{0}};
  MbrMember m(VKE_MODULE_ID_PVS);
  MbrPvsRecord(m, io);
  return m.Bytes();
}

// Embeds a real ground clump, so that the accepted load has geometry to read.
MbrData Terrain(uint32_t guid) {
  MbrTerrainIo io;
  io.guid = guid;
  MbrMember m(VKE_MODULE_ID_TERRAIN);
  MbrTerrainRecord(m, io, MbrRwClumpChunk(MbrRwGround(1, "0a01")));
  return m.Bytes();
}

MbrData Area(uint32_t guid) {
  MbrMember m(VKE_MODULE_ID_AREA);
  MbrAreaRecord(m, guid, -1, MbrSpatialIo{});
  return m.Bytes();
}

MbrData Layout(uint32_t guid) {
  MbrMember m(VKE_MODULE_ID_LAYOUT);
  MbrLayoutRecord(m, guid, -1, -1, {});
  return m.Bytes();
}

// Two points, enough for one segment.
MbrData Spline(uint32_t guid) {
  MbrMember m(VKE_MODULE_ID_SPLINE);
  MbrSplineRecord(m, guid, -1, 0, {{0, 0, 0}, {1, 0, 0}});
  return m.Bytes();
}

// Two nodes and one path, so the accepted record has content of both sorts.
MbrData NodeNet(uint32_t guid) {
  MbrNodeNetIo io;
  io.guid = guid;
  io.nodes = {{{0, 0, 0}, 0}, {{1, 0, 0}, 1}};
  io.paths = {{0, 0, 0}};
  MbrMember m(VKE_MODULE_ID_NODENET);
  MbrNodeNetRecord(m, io);
  return m.Bytes();
}

TEST(WorldKindGuid, RecordsNamingAnIdentifierOutsideTheRegistryAreRefused) {
  VkeShellClear();
  VkeShellPlatformIdSet(4);
  VkeShellModeSet(SHELL_MODE_RUN);
  ASSERT_EQ(ShellBootRw(), 1);
  // The world module boots ahead of the kinds that register members with it.
  VkiWorldModuleBoot();
  VkiTransformModuleBoot();
  VkiAreaModuleBoot();
  VkiLayoutModuleBoot();
  VkiNodeNetModuleBoot();
  VkiPvsModuleBoot();
  VkiSplineModuleBoot();
  VkiTerrainModuleBoot();
  // The previous sink is kept and put back after the loop, so that later tests log as before.
  const VkLogSink saved = VkLogSinkSet(VK_LOG_ERROR, Keep);
  struct Case {
    const char* kind;
    // All builders share one signature, which lets a single loop cover every kind.
    std::function<MbrData(uint32_t)> bytes;
  } cases[] = {{"visibility set", Pvs}, {"terrain", Terrain}, {"area", Area},
               {"layout", Layout},      {"spline", Spline},   {"node network", NodeNet}};
  for (const Case& c : cases) {
    gLog.clear();
    // The load is asked for 0x123, which is valid, while the record names 0x8123. The refusal
    // therefore comes from the identifier inside the record.
    EXPECT_EQ(MemberBytesLoad(0x123, c.bytes(0x8123)), 0u) << c.kind;
    // The log prints the identifier in hexadecimal without a prefix. Looking for the kind as well
    // shows that the module's own check spoke, not a general one.
    EXPECT_NE(gLog.find(std::string(c.kind) + " 8123: an identifier of 0x8000 or above"), std::string::npos)
        << c.kind << ": " << gLog;
    // Puts the shell back in run mode after the refused load, so the second load starts from the
    // same mode as the first.
    VkeShellModeSet(SHELL_MODE_RUN);
    EXPECT_NE(MemberBytesLoad(0x123, c.bytes(0x123)), 0u) << c.kind;
    ASSERT_NE(VkiWorldMbrGet(0x123), nullptr) << c.kind;
    // Byte 4 of the member's bytes holds its main module, and the loaded header must carry the
    // same value.
    EXPECT_EQ(VkiWorldMbrGet(0x123)->module, c.bytes(0x123)[4]) << c.kind << ": the header's main module";
    // Frees 0x123, which the next kind in the table uses again.
    VkiWorldMbrUnload(0x123);
    EXPECT_EQ(VkiWorldMbrGet(0x123), nullptr) << c.kind;
  }
  VkLogSinkSet(VK_LOG_ERROR, saved);
  // Members are destroyed while their modules are still up.
  VkiWorldMbrDestroyAll();
  VkiWorldModuleQuit();
  ShellScreenDestroy();
  ShellQuitRw();
}

// Kinds with no check of their own: the record walk hands the member it could not register back
// to its module (the leak check sees it if not) and fails the load naming the identifier.
MbrData Data(uint32_t guid) {
  MbrMember m(VKE_MODULE_ID_DATA);
  MbrDataRecord(m, guid, -1, 1, 2, {7, 8});
  return m.Bytes();
}

// Leaves every other camera field at the writer's default.
MbrData Camera(uint32_t guid) {
  MbrCameraIo io;
  io.guid = guid;
  MbrMember m(VKE_MODULE_ID_CAMERA);
  MbrCameraRecord(m, io);
  return m.Bytes();
}

TEST(WorldKindGuid, TheWalkHandsBackAMemberTheRegistryTurnedAway) {
  VkeShellClear();
  VkeShellPlatformIdSet(4);
  VkeShellModeSet(SHELL_MODE_RUN);
  ASSERT_EQ(ShellBootRw(), 1);
  VkiWorldModuleBoot();
  VkiTransformModuleBoot();
  VkiDataModuleBoot();
  VkiCameraModuleBoot();
  const VkLogSink saved = VkLogSinkSet(VK_LOG_ERROR, Keep);
  struct Case {
    const char* kind;
    std::function<MbrData(uint32_t)> bytes;
  } cases[] = {{"data", Data}, {"camera", Camera}};
  for (const Case& c : cases) {
    gLog.clear();
    // Here the kind does not look at the identifier, so the member is built first and turned away
    // when it is registered.
    EXPECT_EQ(MemberBytesLoad(0x123, c.bytes(0x8123)), 0u) << c.kind;
    // 0x7fff is the highest identifier the registry holds, one below the 0x8000 limit. The wording
    // differs from the other test's, which tells the two refusals apart.
    EXPECT_NE(gLog.find("names member 8123, above the registry's 0x7fff"), std::string::npos)
        << c.kind << ": " << gLog;
    // Nothing may be left under the requested identifier either, or the good load below would meet
    // an occupied place.
    EXPECT_EQ(VkiWorldMbrGet(0x123), nullptr) << c.kind;
    VkeShellModeSet(SHELL_MODE_RUN);
    // The same builder with an identifier in range loads, so the rest of the record was sound.
    EXPECT_NE(MemberBytesLoad(0x123, c.bytes(0x123)), 0u) << c.kind;
    ASSERT_NE(VkiWorldMbrGet(0x123), nullptr) << c.kind;
    VkiWorldMbrUnload(0x123);
  }
  VkLogSinkSet(VK_LOG_ERROR, saved);
  VkiWorldMbrDestroyAll();
  VkiWorldModuleQuit();
  ShellScreenDestroy();
  ShellQuitRw();
}

}  // namespace
