// The probe module's script globals, one table in registration order.
#include "Source/Probe/Probe.h"
#include "Source/Probe/ProbeLocal.h"
#include "Source/Script/ScriptCallIn.h"

namespace {

// Binds the probe functions to script names through one constant table. G turns each function
// pointer into a call target and stores it with its name and signature text; registration hands
// the rows over in table order, and the name lookup reads the same rows by index.
struct ProbeGlobalRec_ {
  const char* name;
  const char* signature;
  ScriptCallInTarget_ target;
};

// The signature text is not derived from the function, so both must be changed together: "vfv>g"
// stands for a vector, a float and a vector, returning a guid.
template <typename R, typename... A>
ProbeGlobalRec_ G(const char* name, const char* signature, R (*fn)(A...)) {
  return ProbeGlobalRec_{name, signature, ScriptCallInTargetMake(fn)};
}

const ProbeGlobalRec_ kProbeGlobalTbl[] = {
    G("VkgProbeLineSegTest", "vv>g", VkeProbeLineSegTest),
    G("VkgProbeLineSegTestExclude", "vvg>g", VkeProbeLineSegTestExclude),
    G("VkgProbeCbDistUnitsGet", ">f", VkeProbeCbDistUnitsGet),
    G("VkgProbeCbDistFactorGet", ">f", VkeProbeCbDistFactorGet),
    G("VkgProbeCbNormalGet", ">v", VkeProbeCbNormalGet),
    G("VkgProbeCbSlideVectorGet", "v>v", VkeProbeCbSlideVectorGet),
    G("VkgProbeSphereStaticTestExclude", "vfg>g", VkeProbeSphereStaticTestExclude),
    G("VkgProbeSphereSweptTest", "vfv>g", VkeProbeSphereSweptTest),
    G("VkgProbeSphereCbNormalGet", ">v", VkeProbeSphereCbNormalGet),
    G("VkgProbeElipsoidTest", "vvvv>v", VkeProbeElipsoidTest),
    G("VkgProbeRenderBv", "gc", VkeProbeRenderBv),
    G("VkgProbeRenderBvTri", "gc", VkeProbeRenderBvTri),
    G("VkgProbeRenderBvWireframe", "gc", VkeProbeRenderBvWireframe),
};
// ProbeGlobalNameGet checks its index against this constant, so adding or removing a row requires
// changing it too.
static_assert(sizeof kProbeGlobalTbl / sizeof kProbeGlobalTbl[0] == VKE_PROBE_GLOBAL_QTY);

}  // namespace

const char* ProbeGlobalNameGet(int32_t index) {
  return index >= 0 && index < VKE_PROBE_GLOBAL_QTY ? kProbeGlobalTbl[index].name : nullptr;
}

void VkiProbeModuleRegister() {
  for (const ProbeGlobalRec_& g : kProbeGlobalTbl) ScriptCallInRegister(g.target, g.name, g.signature);
}
