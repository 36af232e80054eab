// The module table: boot, register and quit of the 52 engine modules, in boot order.
#include "Source/Shell/Shell.h"

#include "Source/File/File.h"
#include "Source/World/World.h"
#include "Source/Script/Script.h"
#include "Source/Input/Input.h"
#include "Source/Clock/Clock.h"
#include "Source/Data/Data.h"
#include "Source/Matrix/Matrix.h"
#include "Source/Num/Num.h"
#include "Source/Pvs/Pvs.h"
#include "Source/Quat/Quat.h"
#include "Source/Transform/Transform.h"
#include "Source/Trig/Trig.h"
#include "Source/V2d/V2d.h"
#include "Source/V3d/V3d.h"
#include "Source/Actor/Actor.h"
#include "Source/Area/Area.h"
#include "Source/Audio/Audio.h"
#include "Source/Camera/Camera.h"
#include "Source/Card/Card.h"
#include "Source/Console/Console.h"
#include "Source/Dict/Dict.h"
#include "Source/Event/Event.h"
#include "Source/Font/Font.h"
#include "Source/Group/Group.h"
#include "Source/Layout/Layout.h"
#include "Source/Light/Light.h"
#include "Source/Map/Map.h"
#include "Source/Model/Model.h"
#include "Source/Motion/Motion.h"
#include "Source/Movie/Movie.h"
#include "Source/NodeNet/NodeNet.h"
#include "Source/Particle/Particle.h"
#include "Source/Prim/Prim.h"
#include "Source/Probe/Probe.h"
#include "Source/Qt/Qt.h"
#include "Source/Rig/Rig.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Replay/Replay.h"
#include "Source/Rtti/Rtti.h"
#include "Source/Schedule/Schedule.h"
#include "Source/Sky/Sky.h"
#include "Source/Spline/Spline.h"
#include "Source/Sprite2d/Sprite2d.h"
#include "Source/Sprite3d/Sprite3d.h"
#include "Source/Team/Team.h"
#include "Source/TeamDict/TeamDict.h"
#include "Source/TeamElem/TeamElem.h"
#include "Source/TeamPlyr/TeamPlyr.h"
#include "Source/Terrain/Terrain.h"
#include "Source/Text/Text.h"
#include "Source/Ui/Ui.h"
#include "Source/UiSkin/UiSkin.h"

namespace {

// Holds the built-in table of engine modules and hands out whichever table is current, this one or
// a substitute. Nothing here calls a module: a reader fetches the table through
// ShellModuleTableGet and walks the records itself. The two accessors share one pointer, which
// starts at this array and returns to it when ShellModuleTableSet is given null. Each record is
// filled by position as boot, quit, register, so quit stands in the middle. The order of the rows
// carries meaning, from File first to UiSkin last, so a new module goes where its boot belongs,
// not at the end by habit.
const ShellModuleRec_ shellModuleBootQuitArray[SHELL_MODULE_QTY] = {
    {VkiFileModuleBoot, VkiFileModuleQuit, VkiFileModuleRegister},
    {VkiWorldModuleBoot, VkiWorldModuleQuit, VkiWorldModuleRegister},
    {VkiScriptModuleBoot, VkiScriptModuleQuit, VkiScriptModuleRegister},
    {VkiInputModuleBoot, VkiInputModuleQuit, VkiInputModuleRegister},
    {VkiClockModuleBoot, VkiClockModuleQuit, VkiClockModuleRegister},
    {VkiDataModuleBoot, VkiDataModuleQuit, VkiDataModuleRegister},
    {VkiMatrixModuleBoot, VkiMatrixModuleQuit, VkiMatrixModuleRegister},
    {VkiNumModuleBoot, VkiNumModuleQuit, VkiNumModuleRegister},
    {VkiPvsModuleBoot, VkiPvsModuleQuit, VkiPvsModuleRegister},
    {VkiQuatModuleBoot, VkiQuatModuleQuit, VkiQuatModuleRegister},
    {VkiTransformModuleBoot, VkiTransformModuleQuit, VkiTransformModuleRegister},
    {VkiTrigModuleBoot, VkiTrigModuleQuit, VkiTrigModuleRegister},
    {VkiV2dModuleBoot, VkiV2dModuleQuit, VkiV2dModuleRegister},
    {VkiV3dModuleBoot, VkiV3dModuleQuit, VkiV3dModuleRegister},
    {VkiActorModuleBoot, VkiActorModuleQuit, VkiActorModuleRegister},
    {VkiAreaModuleBoot, VkiAreaModuleQuit, VkiAreaModuleRegister},
    {VkiAudioModuleBoot, VkiAudioModuleQuit, VkiAudioModuleRegister},
    {VkiCameraModuleBoot, VkiCameraModuleQuit, VkiCameraModuleRegister},
    {VkiCardModuleBoot, VkiCardModuleQuit, VkiCardModuleRegister},
    {VkiConsoleModuleBoot, VkiConsoleModuleQuit, VkiConsoleModuleRegister},
    {VkiDictModuleBoot, VkiDictModuleQuit, VkiDictModuleRegister},
    {VkiEventModuleBoot, VkiEventModuleQuit, VkiEventModuleRegister},
    {VkiFontModuleBoot, VkiFontModuleQuit, VkiFontModuleRegister},
    {VkiGroupModuleBoot, VkiGroupModuleQuit, VkiGroupModuleRegister},
    {VkiLayoutModuleBoot, VkiLayoutModuleQuit, VkiLayoutModuleRegister},
    {VkiLightModuleBoot, VkiLightModuleQuit, VkiLightModuleRegister},
    {VkiMapModuleBoot, VkiMapModuleQuit, VkiMapModuleRegister},
    {VkiModelModuleBoot, VkiModelModuleQuit, VkiModelModuleRegister},
    {VkiMotionModuleBoot, VkiMotionModuleQuit, VkiMotionModuleRegister},
    {VkiMovieModuleBoot, VkiMovieModuleQuit, VkiMovieModuleRegister},
    {VkiNodeNetModuleBoot, VkiNodeNetModuleQuit, VkiNodeNetModuleRegister},
    {VkiParticleModuleBoot, VkiParticleModuleQuit, VkiParticleModuleRegister},
    {VkiPrimModuleBoot, VkiPrimModuleQuit, VkiPrimModuleRegister},
    {VkiProbeModuleBoot, VkiProbeModuleQuit, VkiProbeModuleRegister},
    {VkiQtModuleBoot, VkiQtModuleQuit, VkiQtModuleRegister},
    {VkiRigModuleBoot, VkiRigModuleQuit, VkiRigModuleRegister},
    {VkiRenderStateModuleBoot, VkiRenderStateModuleQuit, VkiRenderStateModuleRegister},
    {VkiReplayModuleBoot, VkiReplayModuleQuit, VkiReplayModuleRegister},
    {VkiRttiModuleBoot, VkiRttiModuleQuit, VkiRttiModuleRegister},
    {VkiScheduleModuleBoot, VkiScheduleModuleQuit, VkiScheduleModuleRegister},
    {VkiSkyModuleBoot, VkiSkyModuleQuit, VkiSkyModuleRegister},
    {VkiSplineModuleBoot, VkiSplineModuleQuit, VkiSplineModuleRegister},
    {VkiSprite2dModuleBoot, VkiSprite2dModuleQuit, VkiSprite2dModuleRegister},
    {VkiSprite3dModuleBoot, VkiSprite3dModuleQuit, VkiSprite3dModuleRegister},
    {VkiTeamModuleBoot, VkiTeamModuleQuit, VkiTeamModuleRegister},
    {VkiTeamDictModuleBoot, VkiTeamDictModuleQuit, VkiTeamDictModuleRegister},
    {VkiTeamElemModuleBoot, VkiTeamElemModuleQuit, VkiTeamElemModuleRegister},
    {VkiTeamPlyrModuleBoot, VkiTeamPlyrModuleQuit, VkiTeamPlyrModuleRegister},
    {VkiTerrainModuleBoot, VkiTerrainModuleQuit, VkiTerrainModuleRegister},
    {VkiTextModuleBoot, VkiTextModuleQuit, VkiTextModuleRegister},
    {VkiUiModuleBoot, VkiUiModuleQuit, VkiUiModuleRegister},
    {VkiUiSkinModuleBoot, VkiUiSkinModuleQuit, VkiUiSkinModuleRegister},
};

// The pointer can be changed but the records it points to cannot, so a table is swapped whole and
// never edited in place. Its initial value is a constant address, set before any constructor of a
// global object runs, so a lookup made that early already finds the built-in table.
const ShellModuleRec_* gModuleTable = shellModuleBootQuitArray;

}  // namespace

// Never returns null as long as the pointer changes only through ShellModuleTableSet, which turns
// null into the built-in table. The result is the table current at the time of the call: a caller
// that keeps it across a later set goes on reading the old one. No length comes with it, so the
// reader has to know how many records to walk.
const ShellModuleRec_* ShellModuleTableGet() {
  return gModuleTable;
}

// Only the address is kept, not a copy of the records, so a substitute table must stay alive until
// another one is set and no reader still holds it. Its length is not passed or checked either: it
// needs a record for every index its readers visit. Setting a table runs no quit or boot function,
// so modules already started from the previous table are left as they are.
void ShellModuleTableSet(const ShellModuleRec_* table) {
  // Null means back to the built-in table, so a caller can undo a substitution without having
  // saved the earlier pointer. After a set with table t, a get returns t; after a further set with
  // null, it returns shellModuleBootQuitArray again.
  gModuleTable = table != nullptr ? table : shellModuleBootQuitArray;
}
