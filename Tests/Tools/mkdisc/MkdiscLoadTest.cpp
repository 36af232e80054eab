// Every record kind mkdisc writes loads through the engine's own loaders.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Platform/RtFs/RtFsHost.h"
#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwRaster.h"
#include "Source/Audio/Audio.h"
#include "Source/Audio/AudioLocal.h"
#include "Source/Card/Card.h"
#include "Source/Card/CardLocal.h"
#include "Source/Area/Area.h"
#include "Source/Camera/Camera.h"
#include "Source/Console/Console.h"
#include "Source/Data/Data.h"
#include "Source/Event/Event.h"
#include "Source/Group/Group.h"
#include "Source/Layout/Layout.h"
#include "Source/Light/Light.h"
#include "Source/Map/Map.h"
#include "Source/Movie/Movie.h"
#include "Source/NodeNet/NodeNet.h"
#include "Source/Particle/Particle.h"
#include "Source/Particle/ParticleLocal.h"
#include "Source/Probe/Probe.h"
#include "Source/Probe/ProbeLocal.h"
#include "Source/Pvs/Pvs.h"
#include "Source/Terrain/Terrain.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Rtti/Rtti.h"
#include "Source/Schedule/Schedule.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/Spline/Spline.h"
#include "Source/Sprite2d/Sprite2d.h"
#include "Source/Model/ModelLocal.h"
#include "Source/Motion/Motion.h"
#include "Source/Motion/MotionLocal.h"
#include "Source/Actor/Actor.h"
#include "Source/Actor/ActorLocal.h"
#include "Source/TeamDict/TeamDictLocal.h"
#include "Source/TeamElem/TeamElem.h"
#include "Source/Team/Team.h"
#include "Source/TeamPlyr/TeamPlyr.h"
#include "Source/Rig/Rig.h"
#include "Source/Sky/Sky.h"
#include "Source/Sky/SkyLocal.h"
#include "Source/Sprite3d/Sprite3d.h"
#include "Source/Ui/Ui.h"
#include "Source/Ui/UiLocal.h"
#include "Source/UiSkin/UiSkin.h"
#include "Source/UiSkin/UiSkinLocal.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"

// Boots the engine's modules by hand, loads members of many kinds from an existing disc folder and
// spot-checks their fields through getters and module structures. The renderer comes up first,
// then the world and the other modules, then the members; teardown releases the members before the
// world and the renderer. The tests share global engine state, so each ends by destroying its
// members and clearing the host root. The expected numbers mirror the disc's contents, so a change
// to one needs a change to the other.
TEST(MkdiscLoad, EveryKindLoads) {
  VkeShellClear();
  VkeShellPlatformIdSet(4);
  VkeShellModeSet(SHELL_MODE_RUN);
  ASSERT_EQ(ShellBootRw(), 1);  // maps and consoles need the renderer
  // The loads below find their files under this folder, so the root is set before the world boots
  // and before the first load.
  RtFsHostRootSet(VK_MKDISC_ALL_KINDS_DISC);
  // Modules are booted before members of their kinds are loaded. The movie module is absent here
  // because the test below boots it for itself.
  VkiWorldModuleBoot();
  VkiScriptModuleBoot();
  VkiRttiModuleBoot();
  VkiGroupModuleBoot();
  VkiDataModuleBoot();
  VkiScheduleModuleBoot();
  VkiEventModuleBoot();
  VkiRenderStateModuleBoot();
  VkiMapModuleBoot();
  VkiConsoleModuleBoot();
  VkiNodeNetModuleBoot();
  VkiSplineModuleBoot();
  VkiAreaModuleBoot();
  VkiLayoutModuleBoot();
  VkiCameraModuleBoot();
  VkiLightModuleBoot();
  VkiProbeModuleBoot();
  VkiParticleModuleBoot();
  VkiPvsModuleBoot();
  VkiTerrainModuleBoot();
  VkiSprite2dModuleBoot();
  VkiSprite3dModuleBoot();
  VkiCardModuleBoot();
  VkiUiSkinModuleBoot();
  VkiAudioModuleBoot();
  VkiUiModuleBoot();
  VkiRigModuleBoot();
  VkiModelModuleBoot();
  VkiMotionModuleBoot();
  VkiActorModuleBoot();
  VkiSkyModuleBoot();
  VkiTeamDictModuleBoot();
  VkiTeamElemModuleBoot();
  VkiTeamModuleBoot();
  VkiTeamPlyrModuleBoot();
  VkiScriptShellBoot();
  // Order counts in this list: the layout 0x12b stands after 0x127, which it moves, and the
  // position checked further down is the one the layout gave.
  for (uint32_t guid : {0x100u, 0x101u, 0x102u, 0x104u, 0x105u, 0x106u, 0x110u, 0x108u, 0x109u, 0x10au,
                        0x120u, 0x121u, 0x122u, 0x123u, 0x124u, 0x125u, 0x126u, 0x10bu, 0x130u, 0x127u,
                        0x140u, 0x141u, 0x131u, 0x128u, 0x129u, 0x142u, 0x150u, 0x151u, 0x12au, 0x12bu,
                        0x170u, 0x171u, 0x152u, 0x270u, 0x273u, 0x274u, 0x153u, 0x154u}) {
    // The call's result is not used; looking the guid up afterwards decides whether the load
    // worked.
    VkeWorldMbrLoad(guid);
    EXPECT_NE(VkiWorldMbrGet(guid), nullptr) << std::hex << guid;
    // Fatal, unlike the lookup above: after a shutdown request further loads would prove little,
    // so the test stops at the guid that raised it.
    ASSERT_EQ(VkeShellShutdownCheck(), 0) << std::hex << guid;
  }
  EXPECT_EQ(VkeGroupMbrQtyGet(0x101), 1);
  EXPECT_EQ(TeamDictGet(0x270)->maxElemQty, 4u);
  EXPECT_EQ(TeamDictGet(0x270)->elemGuidListPtr[0], 0x271u);
  EXPECT_EQ(VkeTeamMemberGet(0x273, 0), 0x274u);
  // A team slot without a member reads as guid 0.
  EXPECT_EQ(VkeTeamMemberGet(0x273, 2), 0u);
  EXPECT_EQ(VkeGroupIsPackagerChk(0x102), 1);
  // 0x103 was not asked for in the list, so finding it shows that a listed member brought it in.
  EXPECT_NE(VkiWorldMbrGet(0x103), nullptr);
  EXPECT_EQ(VkeDataUInt32Get(0x104, 0, 1), 2u);
  EXPECT_EQ(VkeScheduleOpponentGet(0x105, 0, 0), 1);
  EXPECT_EQ(VkeScheduleVenueGet(0x105, 0, 0), 1);
  EXPECT_EQ(VkiWorldMbrGet(0x110)->eventQty, 1);
  EXPECT_EQ(VkeNodeNetPathNextGet(0x120, 1, 3), 1);  // computed: towards node 3, first 1-2
  EXPECT_EQ(VkeNodeNetPathNextGet(0x120, 3, 1), 2);
  EXPECT_EQ(VkeNodeNetPoiFindByName(0x120, "net"), 3);
  EXPECT_EQ(VkeSplinePosGet(0x121, 0.25f)->x, 5.0f);
  EXPECT_EQ(VkeSprite2dSizeGet(0x122)->x, 20.0f);
  EXPECT_EQ(VkeSprite2dPosGet(0x122)->x, 0.0f);
  EXPECT_EQ(VkeSprite2dColorGet(0x122)->alpha, 6);
  EXPECT_EQ(VkeMapDepthGet(0x123), 4);
  EXPECT_EQ(VkeMapDepthGet(0x124), 8);
  // The rig is loaded ahead of the model 0x261 and the motion 0x265, which both refer to it by
  // guid.
  VkeWorldMbrLoad(0x260);
  EXPECT_EQ(VkeRigNodeQtyGet(0x260), 3);
  EXPECT_EQ(VkeRigNodeIdMirrorGet(0x260, 1), 2);
  ASSERT_NE(VkeRigNodeOffsetGet(0x260, 2), nullptr);
  EXPECT_EQ(VkeRigNodeOffsetGet(0x260, 2)->x, -1.0f);
  VkeWorldMbrLoad(0x261);
  // Fatal because the next lines read through the same pointer; the null checks before other
  // groups of fields work likewise.
  ASSERT_NE(ModelGet(0x261), nullptr);
  EXPECT_EQ(ModelGet(0x261)->guidRig, 0x260u);
  EXPECT_EQ(ModelGet(0x261)->guidState, 0x108u);
  EXPECT_EQ(ModelGet(0x261)->maxDist, 40.0f);
  VkeWorldMbrLoad(0x265);
  ASSERT_NE(MotionGet(0x265), nullptr);
  EXPECT_STREQ(MotionGet(0x265)->name, "bend");
  EXPECT_EQ(VkeMotionRigGuidGet(0x265), 0x260u);
  EXPECT_EQ(VkeMotionParentNodeGet(0x265), 1);
  EXPECT_EQ(VkeMotionPriorityGet(0x265), 2.0f);
  // 0.25 has an exact binary form, as have 2.0 above and 0.75 below, so a 32-bit float must come
  // back unchanged and no tolerance is needed.
  EXPECT_EQ(VkeMotionBlendDurationGet(0x265), 0.25f);
  EXPECT_EQ(VkeMotionLoopCountGet(0x265), 2);
  EXPECT_GT(VkeMotionDurationGet(0x265), 0.0f);
  ASSERT_EQ(MotionGet(0x265)->eventQty, 2);
  EXPECT_EQ(MotionGet(0x265)->eventArr[1].time, 0.75f);
  EXPECT_EQ(MotionGet(0x265)->eventArr[1].guidScript, 0x108u);
  VkeWorldMbrLoad(0x266);
  ASSERT_NE(ActorGet(0x266), nullptr);
  // The same guid 0x108 is the state of the model and of this actor and the script of the motion's
  // event; it was loaded in the list above.
  EXPECT_EQ(ActorGet(0x266)->guidState, 0x108u);
  EXPECT_EQ(VkeTransformPosWsGet(0x266)->y, 5.0f);
  EXPECT_EQ(VkeActorOpacityGet(0x266), 1.0f);
  VkeWorldMbrLoad(0x180);
  ASSERT_NE(SkyGet(0x180), nullptr);
  EXPECT_EQ(VkeSkyWindSpeedGet(0x180), 7.0f);
  EXPECT_EQ(VkeSkySunMapGet(0x180), 0x181u);
  EXPECT_NE(SkyGet(0x180)->sunAtomicPtr, nullptr);
  EXPECT_NE(SkyGet(0x180)->skyAtomicPtr, nullptr);
  EXPECT_EQ(SkyGet(0x180)->timeDefArr[0].cloudColor.alpha, 20);
  EXPECT_EQ(VkeMapDepthGet(0x125), 16);
  EXPECT_EQ(VkeMapDepthGet(0x126), 24);
  // The mask keeps the pixel format bits and drops the other flags a raster format carries, so
  // those cannot upset the comparison.
  EXPECT_EQ(RwRasterGetFormat(VkiMapRasterGet(0x125)) & 0xF00, 0xA00);
  // The 4-bit, 8-bit and 24-bit maps store their texels differently, so one texel is read back
  // from each.
  RwRGBA diag = RwRasterPixelGet(VkiMapRasterGet(0x124), 5, 5),
         blue = RwRasterPixelGet(VkiMapRasterGet(0x123), 1, 6);
  EXPECT_EQ(diag.red, 255) << "the picture's diagonal";
  EXPECT_EQ(blue.blue, 200);
  EXPECT_EQ(RwRasterPixelGet(VkiMapRasterGet(0x126), 15, 0).green, 255);
  EXPECT_EQ(VkiWorldMbrGet(0x127)->pvsPriority, 2.0f);
  EXPECT_EQ(VkeTransformPosWsGet(0x127)->y, 8.0f) << "re-placed by the layout 012b";
  EXPECT_EQ(VkeCameraViewRectGet(0x128)->x, 320);
  EXPECT_EQ(VkeCameraFovGet(0x128), 60.0f);
  EXPECT_EQ(VkeLightFalloffEndGet(0x129), 7.0f);
  EXPECT_EQ(VkeSprite3dSizeGet(0x12a)->y, 3.0f);
  EXPECT_EQ(VkeTransformPosWsGet(0x12a)->z, 3.0f);
  ASSERT_NE(ProbeMeshGet(0x150), nullptr);
  EXPECT_EQ(ProbeMeshGet(0x150)->nodeCnt, 3);  // a root over two one-triangle leaves
  EXPECT_EQ(ProbeMeshGet(0x150)->center.x, 2.0f);
  EXPECT_EQ(ProbeMeshGet(0x151)->type, 0);
  EXPECT_EQ(ProbeMeshGet(0x151)->extent.z, 6.0f);
  ASSERT_NE(ParticleGet(0x170), nullptr);
  EXPECT_EQ(ParticleGet(0x170)->dataFlags, 0x01000000u | 0x1u | 0x2u | 0x4u | 0x20u);
  EXPECT_EQ(ParticleGet(0x170)->angRotConst, 0.5f);
  EXPECT_EQ(VkeParticleMaxQtyGet(0x170), 8);
  ASSERT_NE(ParticleGet(0x171), nullptr);
  EXPECT_EQ(ParticleGet(0x171)->dataFlags, 0x01000000u | 0x2u | 0x8u);
  EXPECT_NE(ParticleGet(0x171)->velArr, nullptr);
  EXPECT_NE(ParticleGet(0x171)->colorArr, nullptr);
  // The same point goes through the plain search and the one limited to a set, and both must
  // settle on node 1.
  const RwV3d farEnd = {9, 0, 0};
  EXPECT_EQ(VkePvsNodeNearestFind(0x152, &farEnd), 1);
  EXPECT_EQ(VkePvsNodeNearestInSetFind(0x152, 0, &farEnd), 1);
  EXPECT_EQ(VkePvsMbrNodeGet(0x153), 1) << "the freeform terrain's node at its position";
  EXPECT_GT(VkeTerrainRadiusGet(0x153, 0), 0.0f);
  EXPECT_EQ(VkeTerrainWaterColorGet(0x154)->blue, 3);
  ASSERT_NE(CardSysMainGet(0x10b), nullptr);
  EXPECT_STREQ(CardSysMainGet(0x10b)->fileInfoArr[1].filename, "season");
  EXPECT_EQ(CardSysMainGet(0x10b)->fileInfoArr[1].maxSize, 4000u);
  ASSERT_NE(CardSysIconObjGet(0x10b), nullptr);
  EXPECT_EQ(CardSysIconObjGet(0x10b)->iconDataSize, 22u);
  EXPECT_EQ(CardSysIconObjGet(0x10b)->iconSpeed, 5u);
  EXPECT_EQ(UiSkinGet(0x130)->uvPtr[9].x, 0.75f);  // the centre's bottom-right
  EXPECT_EQ(UiSkinGet(0x130)->color.alpha, 4);
  const AudioWaveRec_& wav = AudioGet(0x140)->type.soundRec.waveRec;
  EXPECT_EQ(wav.isStereo, 1);
  EXPECT_EQ(wav.format, 0x19);
  EXPECT_EQ(wav.sampleRate, 8000u);
  EXPECT_EQ(wav.numSampleFrames, 100u);
  const AudioSoundRec_& tone = AudioGet(0x141)->type.soundRec;
  EXPECT_EQ(tone.waveRec.numSampleFrames, 3200u);
  EXPECT_EQ(tone.waveRec.playMode, 1);
  EXPECT_EQ(tone.waveRec.loopCnt, 2);
  // The loop end is the index of the last frame, counted from 0, and not one past it: 3200 frames
  // end at 3199.
  EXPECT_EQ(tone.waveRec.loopReleaseEnd, 3199u);
  EXPECT_EQ(tone.waveRec.envRelRate, 14);
  EXPECT_EQ(tone.falloffEnd, 50);
  EXPECT_EQ(UiGet(0x131)->renderList[0], 1);
  EXPECT_EQ(UiGet(0x131)->objList[1]->id, 7);
  // The list holds pointers of a common type, while pad belongs to the button, so the cast is
  // valid only as long as object 1 is a button.
  EXPECT_EQ(reinterpret_cast<UiButton_*>(UiGet(0x131)->objList[1])->pad, 4.0f);
  VkeWorldMbrLoad(0x143);
  ASSERT_NE(AudioGet(0x143), nullptr);
  const AudioSongRec_& song = AudioGet(0x142)->type.songRec;
  EXPECT_EQ(song.delta, 5000u);
  EXPECT_EQ(song.usedChannel[0], 1);
  EXPECT_EQ(song.eventCnt, 5u);
  EXPECT_EQ(song.eventBatchArr[1].eventArr[1].data1, 104);
  // An address cannot come from the disc, so this shows that loading tied the loop point to this
  // song's own batch array. A copy of the batch elsewhere would fail.
  EXPECT_EQ(song.loopPointArr[0].nextPtr, &song.eventBatchArr[1]);
  EXPECT_EQ(song.sampleArr[0].waveRec.baseNote, 69);
  EXPECT_EQ(song.sampleArr[0].waveRec.loopSustainEnd, 1599u);
  // Event data must be wider than a byte: 9000 cut to eight bits would read 40.
  EXPECT_EQ(song.eventBatchArr[0].eventArr[1].data1, 9000);
  // 320 samples: 23 frames after the 64-byte marker and header, one channel or two.
  const AudioStreamRec_& stream = AudioGet(0x143)->type.streamRec;
  ASSERT_EQ(stream.chunkCnt, 2);
  EXPECT_EQ(stream.chunkInfoArr[0].loopCnt, 2);
  // A frame takes 8 bytes and holds 14 samples, so 320 samples need 22.9 frames, rounded up to 23:
  // 64 + 184 = 248 bytes.
  EXPECT_EQ(stream.chunkInfoArr[0].length, 64u + 23 * 8);
  EXPECT_EQ(stream.chunkInfoArr[1].flags, 1);
  // The second chunk starts at byte 248, right where the first ends, with no padding between them.
  EXPECT_EQ(stream.chunkInfoArr[1].offset, 64u + 23 * 8);
  // Two channels double the marker and header as well as the frames: 2 * 248 = 496 bytes.
  EXPECT_EQ(stream.chunkInfoArr[1].length, 2 * (64u + 23 * 8));
  // The sample's generated art.
  for (uint32_t guid : {0x12cu, 0x262u, 0x263u, 0x264u, 0x145u, 0x146u}) {
    VkeWorldMbrLoad(guid);
    EXPECT_NE(VkiWorldMbrGet(guid), nullptr) << std::hex << guid;
  }
  EXPECT_EQ(VkeMapDepthGet(0x12c), 16);
  EXPECT_EQ(VkeRigNodeQtyGet(0x262), 7);
  ASSERT_NE(ModelGet(0x263), nullptr);
  EXPECT_EQ(ModelGet(0x263)->hierType, MODEL_HIER_SKINNED);
  EXPECT_EQ(ModelGet(0x263)->lodCnt, 3);
  ASSERT_NE(ModelGet(0x264), nullptr);
  // The sectioned field: four atomics, the model's sphere that of one of them.
  VkeWorldMbrLoad(0x267);
  ASSERT_NE(ModelGet(0x267), nullptr);
  // Half a side is 4, and the distance to a corner is 4 times the square root of 2, here rounded
  // up to 1.4143, so about 5.657. A sphere around all four sections would have twice that radius.
  // The comparison is exact, so the factor must match the one used to build the field.
  EXPECT_EQ(ModelGet(0x267)->modelSphere.radius, 4.0f * 1.4143f);             // a section is 8 units a side
  EXPECT_EQ(AudioGet(0x145)->type.soundRec.waveRec.numSampleFrames, 19200u);  // 0.6 s at 32 kHz
  EXPECT_EQ(AudioGet(0x146)->type.soundRec.waveRec.sampleRate, 16000u);
  // 2400 frames at 16000 a second last 0.15 s.
  EXPECT_EQ(AudioGet(0x146)->type.soundRec.waveRec.numSampleFrames, 2400u);
  // Members go first, while the modules and the renderer they were loaded with are still up. The
  // renderer quits after the world, since maps and models hold rasters and atomics that belong to
  // it.
  VkiWorldMbrDestroyAll();
  VkiAudioModuleQuit();
  VkiScriptShellQuit();
  VkiWorldModuleQuit();
  ShellScreenDestroy();
  ShellQuitRw();
  RtFsHostRootSet(nullptr);
}

// The movie's record loads, and its file lies where the member looks for it.
TEST(MkdiscLoad, AMovieAndItsFile) {
  // No renderer is started here: loading the movie's record takes only the world and the movie
  // module.
  RtFsHostRootSet(VK_MKDISC_ALL_KINDS_DISC);
  VkiWorldModuleBoot();
  VkiMovieModuleBoot();
  VkeWorldMbrLoad(0x160);
  ASSERT_NE(VkiWorldMbrGet(0x160), nullptr);
  EXPECT_EQ(VkiWorldMbrGet(0x160)->module, VKE_MODULE_ID_MOVIE);
  // The file is named by the guid as four hex digits, so 0x160 becomes 0160.MED.
  std::ifstream copied(std::string(VK_MKDISC_ALL_KINDS_DISC) + "/GCN/0160.MED", std::ios::binary);
  // The source is an icon file and not a real movie, which is enough because the bytes are only
  // compared and never decoded.
  std::ifstream source(std::string(VK_SOURCE_DIR) + "/Tests/Tools/mkdisc/icon.bin", std::ios::binary);
  // Both files must have opened, or two empty strings would compare equal below and the test would
  // pass without a file.
  ASSERT_TRUE(copied && source);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}),
            std::string(std::istreambuf_iterator<char>(source), {}));
  VkiWorldMbrDestroyAll();
  VkiWorldModuleQuit();
  RtFsHostRootSet(nullptr);
}
