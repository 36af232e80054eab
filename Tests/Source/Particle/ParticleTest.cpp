// Emitters as data: the record read, the tank's data flags and side arrays, the setters, the
// callback table, refused records and the globals.
#include <string>

#include "Lua/lua.h"
#include "Tests/Source/Particle/ParticleTestFixture.h"

namespace {

// Loads one record whose fields each hold a distinct value, so a field read from the wrong place
// or scaled the wrong way shows up as a wrong number. No step runs, so every expectation describes
// the state the load alone leaves behind.
TEST_F(ParticleFixture, RecordFieldsLoadWithPercentsDivided) {
  MbrParticleIo io = Emitter();
  io.spatial.pos = {1, 2, 3};
  io.qtyTotal = 20;
  io.qtyActive = 5;
  // Zero on purpose: the emitter keeps the inverse of the lifespan, and this value has no finite
  // one.
  io.lifespan = 0.0f;
  io.lifespanVary = 25;
  io.emitQtyVary = 50;
  io.emitDelayVary = 7;
  io.gravity = 300;
  io.angRotConst = 150;
  io.angRotVary = 20;
  io.angBirthVary = 33;
  io.velBirthVary = {4, 5, 6};
  io.clrBirthVary = {10, 0, 0, 0};
  io.sizeBirthVary = {0, 40};
  io.clrBirth = {1, 2, 3, 4};
  io.srcBlend = 2;
  io.destBlend = 1;
  // The result is compared exactly here, while the other tests only tell zero (refused) from
  // non-zero (loaded). A change to the stored size of the record has to be matched in this sum.
  ASSERT_EQ(Load(io), 5u + 1u + 352u);
  ParticleObj_* p = P();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->maxQty, 20);
  EXPECT_EQ(p->activeQty, 5);
  EXPECT_EQ(p->status, 1u);
  // 1 / 0 is replaced by the finite 100. VkeParticleLifespanSet follows the same rule, as
  // SettersAndMissingEmitters checks.
  EXPECT_EQ(p->lifespanInv, 100.0f) << "a lifespan of 0";
  // Percents become fractions at load: 25 / 100 = 0.25. Quantity variation, gravity, rotation rate
  // and its variation, and the colour and size variations are scaled the same way, but the delay,
  // birth angle and velocity variations are not.
  EXPECT_EQ(p->lifespanVary, 0.25f);
  EXPECT_EQ(p->emitQtyVary, 0.5f);
  EXPECT_EQ(p->delayVary, 7.0f) << "kept as stored";
  EXPECT_EQ(p->gravity, 3.0f);
  EXPECT_EQ(p->angRotConst, 1.5f);
  EXPECT_EQ(p->angRotVary, 0.2f);
  EXPECT_EQ(p->angBirthVary, 33.0f) << "kept as stored";
  EXPECT_EQ(p->velVary.birth.y, 5.0f) << "kept as stored";
  EXPECT_EQ(p->colorVary.birth.red, 0.1f);
  EXPECT_EQ(p->sizeVary.birth.y, 0.4f);
  EXPECT_EQ(p->color.birth.blue, 3);
  EXPECT_EQ(p->objHdrRec.pvsNode, 255);
  EXPECT_EQ(p->rotation.real, 1.0f);
  EXPECT_EQ(p->matrix.birth.flags, 0x20003u);
  EXPECT_EQ(VkeTransformPosWsGet(kEmitter)->z, 3.0f);
  RwBlendFunction src, dst;
  RpPTankAtomicGetBlendModes(Tank(), &src, &dst);
  EXPECT_EQ(src, 2);
  EXPECT_EQ(dst, 1);
  EXPECT_TRUE(RpPTankAtomicGetVertexAlpha(Tank()));
  // The constant colour and the material both come from the birth colour {1, 2, 3, 4}; alpha is
  // read from one and green from the other.
  EXPECT_EQ(RpPTankAtomicGetConstantColor(Tank())->alpha, 4);
  EXPECT_EQ(RpPTankAtomicGetMaterial(Tank())->color.green, 2) << "the material takes the birth colour";
  EXPECT_EQ(Live(), 0);
  const RwSphere* s = RpMorphTargetGetBoundingSphere(p->rwMorphZeroPtr);
  // This sphere is set by the load and is not centred on the emitter: the centre's y is 50 while
  // the emitter stands at y = 2.
  EXPECT_EQ(s->center.y, 50.0f);
  EXPECT_EQ(s->radius, 500.0f);
  EXPECT_EQ(VkeParticleRadiusGet(kEmitter), 500.0f);
  EXPECT_EQ(RpAtomicGetFrame(Tank())->child, nullptr);
  // The transform and the clump share one frame, so moving the emitter moves its clump.
  EXPECT_EQ(p->transformRec.rwFramePtr, RpClumpGetFrame(p->rwClumpPtr));
  // Default callbacks installed.
  EXPECT_EQ(p->clrCbPtr, &ParticleCbClrEvolve);
  EXPECT_EQ(p->matrixCbPtr, &ParticleCbMatrixEvolve);
}

// Each row changes one thing from the plain emitter and lists the resulting tank flags and side
// arrays. A birth value that differs from the death value sets a flag but needs no array, since
// one shared record serves all the particles. Variation gives each particle its own values and so
// needs an array.
TEST_F(ParticleFixture, DataFlagsAndSideArrays) {
  constexpr uint32_t A = 0x01000000, POS = 0x1, CLR = 0x2, SIZE = 0x4, MAT = 0x8, ROT = 0x20;
  // The bools follow the order of the array checks in the loop: colour, size, velocity, rotation,
  // matrix. Velocity variation gets an array without a flag of its own, and a plain birth angle is
  // enough for a rotation array.
  struct Row {
    const char* name;
    void (*edit)(MbrParticleIo&);
    uint32_t flags;
    bool colorArr, sizeArr, velArr, angRotArr, matrixArr;
  } table[] = {
      {"equal colours, no variation", [](MbrParticleIo&) {}, A | POS, false, false, false, false, false},
      {"colours differ", [](MbrParticleIo& io) { io.clrDeath.alpha = 0; }, A | POS | CLR, false, false, false,
       false, false},
      {"colour variation", [](MbrParticleIo& io) { io.clrDeathVary.blue = 1; }, A | POS | CLR, true, false,
       false, false, false},
      {"sizes differ", [](MbrParticleIo& io) { io.sizeDeath.y = 3; }, A | POS | SIZE, false, false, false,
       false, false},
      {"size variation", [](MbrParticleIo& io) { io.sizeDeathVary.x = 5; }, A | POS | SIZE, false, true,
       false, false, false},
      {"velocity variation", [](MbrParticleIo& io) { io.velDeathVary.z = 1; }, A | POS, false, false, true,
       false, false},
      {"birth angle", [](MbrParticleIo& io) { io.angBirth = 10; }, A | POS | ROT, false, false, false, true,
       false},
      {"rotation variation", [](MbrParticleIo& io) { io.angRotVary = 10; }, A | POS | ROT, false, false,
       false, true, false},
      {"matrix mode: no size flag or array",
       [](MbrParticleIo& io) {
         // Matrix mode is combined with differing sizes and a size variation, each of which would
         // set SIZE in other rows. Here MAT takes the place of POS and both size settings leave no
         // trace.
         io.hasMatrix = 1;
         io.sizeDeath.x = 9;
         io.sizeBirthVary.x = 9;
       },
       A | MAT, false, false, false, false, true},
  };
  for (const Row& row : table) {
    // The rows reuse the same emitter id, so the previous emitter has to go before the next one
    // loads.
    VkiWorldMbrDestroyAll();
    MbrParticleIo io = Emitter();
    row.edit(io);
    ASSERT_NE(Load(io), 0u) << row.name;
    ParticleObj_* p = P();
    EXPECT_EQ(p->dataFlags, row.flags) << row.name;
    // The tank must have been created with the same flags the emitter remembers; the step reads
    // the tank's fields on the strength of them.
    EXPECT_EQ(RpPTankAtomicGetDataFormat(Tank()), row.flags) << row.name;
    EXPECT_EQ(p->colorArr != nullptr, row.colorArr) << row.name;
    EXPECT_EQ(p->sizeArr != nullptr, row.sizeArr) << row.name;
    EXPECT_EQ(p->velArr != nullptr, row.velArr) << row.name;
    EXPECT_EQ(p->angRotArr != nullptr, row.angRotArr) << row.name;
    EXPECT_EQ(p->matrixArr != nullptr, row.matrixArr) << row.name;
    if (row.matrixArr) {
      // No particle has been born yet, so this record was filled at load and not by a birth.
      EXPECT_EQ(p->matrixArr[7].death.at.z, 1.0f) << "identity records";
    }
  }
}

// Three cases: a map with several frames, a map with one frame, and a map at reference index 0.
// The first needs texture coordinates per particle, as each may show a different frame; the other
// two share one constant pair.
TEST_F(ParticleFixture, MapFramesChooseTheCoordinates) {
  ASSERT_NE(MapLoad(0x310, 4, 10), 0u);
  ASSERT_NE(MapLoad(0x311, 1, 0), 0u);
  MbrParticleIo io = Emitter();
  // An index into the reference list passed to Load, not a map id. The list repeats the map so
  // that index 1 exists, because index 0 behaves differently, as the last case shows.
  io.mapId = 1;
  ASSERT_NE(Load(io, {0x310, 0x310}), 0u);
  EXPECT_EQ(P()->dataFlags & 0x80, 0x80u);
  // Four frames are stacked along v, so one frame is 1 / 4 = 0.25 high while u spans the full
  // width.
  EXPECT_EQ(P()->mapCoords.birth[1].v, 0.25f);
  EXPECT_EQ(P()->mapCoords.birth[3].u, 1.0f);
  EXPECT_EQ(P()->mapCoords.death[3].v, 1.0f);
  EXPECT_EQ(P()->mapCoordFps, 10.0f);
  EXPECT_EQ(P()->mapCoordVFrames, 4);
  EXPECT_NE(RpPTankAtomicGetMaterial(Tank())->texture, nullptr);
  EXPECT_EQ(VkeParticleMapGet(kEmitter), 0x310u);
  // Each case starts from an empty world, so the map it uses is loaded again before the emitter
  // that refers to it.
  VkiWorldMbrDestroyAll();
  ASSERT_NE(MapLoad(0x311, 1, 0), 0u);
  ASSERT_NE(Load(io, {0x311, 0x311}), 0u);
  // The mask covers both coordinate bits: 0x80, per particle, must be clear and 0x80000, constant,
  // must be set.
  EXPECT_EQ(P()->dataFlags & 0x80080, 0x80000u);
  const RwTexCoords* uv = RpPTankAtomicGetConstantVtx2TexCoords(Tank());
  EXPECT_EQ(uv[0].u, 0.0f);
  EXPECT_EQ(uv[0].v, 0.0f);
  EXPECT_EQ(uv[1].u, 1.0f);
  EXPECT_EQ(uv[1].v, 1.0f);
  // A map at reference index 0: its texture, but one frame and no rate (the stored index is 0).
  VkiWorldMbrDestroyAll();
  ASSERT_NE(MapLoad(0x310, 4, 10), 0u);
  io.mapId = 0;
  ASSERT_NE(Load(io, {0x310}), 0u);
  EXPECT_EQ(P()->mapCoordVFrames, 1);
  EXPECT_EQ(P()->mapCoordFps, 0.0f);
  // With the frame count at 1 the tank takes the constant coordinates, although the map itself has
  // 4 frames.
  EXPECT_EQ(P()->dataFlags & 0x80080, 0x80000u);
  EXPECT_NE(RpPTankAtomicGetMaterial(Tank())->texture, nullptr);
}

TEST_F(ParticleFixture, SettersAndMissingEmitters) {
  MbrParticleIo io = Emitter();
  io.qtyTotal = 200;
  // A zero active count loads the emitter stopped, which lets the StatusActiveSet call below show
  // a real change.
  io.qtyActive = 0;
  ASSERT_NE(Load(io), 0u);
  EXPECT_FALSE(VkeParticleStatusActiveCheck(kEmitter)) << "no active count: stopped from load";
  // Clamped to the capacity: 1000 asked for, 200 kept.
  VkeParticleActiveQtySet(kEmitter, 1000);
  EXPECT_EQ(VkeParticleActiveQtyGet(kEmitter), 200);
  // The two variation setters differ in unit: the quantity variation is divided by 100 and reads
  // back as 0.25, the lifespan variation is kept as given and reads back as 25.
  VkeParticleEmitQtyVarySet(kEmitter, 25);
  EXPECT_EQ(VkeParticleEmitQtyVaryGet(kEmitter), 0.25f);
  VkeParticleLifespanVarySet(kEmitter, 25);
  EXPECT_EQ(VkeParticleLifespanVaryGet(kEmitter), 25.0f);
  // The setter must refresh the stored inverse along with the lifespan: 0 gives the fallback 100,
  // and 4 gives 1 / 4 = 0.25.
  VkeParticleLifespanSet(kEmitter, 0.0f);
  EXPECT_EQ(P()->lifespanInv, 100.0f);
  VkeParticleLifespanSet(kEmitter, 4.0f);
  EXPECT_EQ(P()->lifespanInv, 0.25f);
  RwV3d v = {1, 2, 3};
  VkeParticleEmitExtentSet(kEmitter, &v);
  // A null vector is ignored, so the extent from the call before is still there.
  VkeParticleEmitExtentSet(kEmitter, nullptr);
  EXPECT_EQ(VkeParticleEmitExtentGet(kEmitter)->z, 3.0f);
  RwRGBA c = {9, 8, 7, 6};
  VkeParticleColorDeathSet(kEmitter, &c);
  EXPECT_EQ(VkeParticleColorDeathGet(kEmitter)->red, 9);
  EXPECT_EQ(RpPTankAtomicGetConstantColor(Tank())->red, 255) << "the tank keeps its load-time colour";
  // Stores 0, the value the Lifecycles test runs as a one-shot: a fixed number of births, then the
  // emitter stops. The value 3 set below gives no births at all.
  VkeParticleDeathSpanForeverSet(kEmitter);
  EXPECT_EQ(P()->deathspan, 0);
  VkeParticleDeathSpanNoBirthSet(kEmitter);
  EXPECT_EQ(P()->deathspan, 3);
  VkeParticleVelInEmitterSpaceSet(kEmitter, true);
  EXPECT_EQ(P()->velInObjSpace, 1);
  // StatusActiveSet resets the counters and restarts the step clock.
  P()->emitQtyTank = 3.0f;
  // Both counters are made non-zero first; otherwise the reset could not be told from their
  // resting value.
  P()->oneshotKillQty = 2;
  VkeParticleStatusActiveSet(kEmitter);
  EXPECT_TRUE(VkeParticleStatusActiveCheck(kEmitter));
  EXPECT_EQ(P()->emitQtyTank, 0.0f);
  EXPECT_EQ(P()->oneshotKillQty, 0);
  // An id that was not loaded. Getters answer zero, false or null, and the three calls at the end
  // have no expectation: they pass by returning.
  const uint32_t none = 0x7777;
  EXPECT_EQ(VkeParticleActiveQtyGet(none), 0);
  EXPECT_EQ(VkeParticleLifespanGet(none), 0.0f);
  EXPECT_EQ(VkeParticleEmitVelGet(none), nullptr);
  EXPECT_FALSE(VkeParticleStatusActiveCheck(none));
  EXPECT_EQ(VkeParticleMapGet(none), 0u);
  VkeParticleEvolve(none);
  VkeParticleRender(none);
  VkeParticleLifespanSet(none, 1.0f);
}

void FakeClr(VkeParticleClrCbRec_*) {}
void FakePos(VkeParticlePosCbRec_*) {}
void FakeSize(VkeParticleSizeCbRec_*) {}
void FakeUv(VkeParticleUvCbRec_*) {}
void FakeMatrix(VkeParticleMatrixCbRec_*) {}

// Separates a null entry, which puts the default back for that one callback, from a null table,
// which leaves all the callbacks as they were.
TEST_F(ParticleFixture, CallbackTableNullRestoresTheDefault) {
  ASSERT_NE(Load(Emitter()), 0u);
  const VkeParticleCbSetRec_ all = {FakeClr, FakeMatrix, FakePos, FakeSize, FakeUv};
  VkeParticleCbSet(kEmitter, &all);
  EXPECT_EQ(P()->clrCbPtr, &FakeClr);
  EXPECT_EQ(P()->uvCbPtr, &FakeUv);
  EXPECT_EQ(P()->matrixCbPtr, &ParticleCbMatrixEvolve) << "the matrix entry is ignored";
  // The colour entry alone changes back here; position, size and texture callbacks are given again
  // because a null in their place would reset them too.
  const VkeParticleCbSetRec_ noColour = {nullptr, nullptr, FakePos, FakeSize, FakeUv};
  VkeParticleCbSet(kEmitter, &noColour);
  EXPECT_EQ(P()->clrCbPtr, &ParticleCbClrEvolve);
  EXPECT_EQ(P()->posCbPtr, &FakePos);
  EXPECT_EQ(P()->sizeCbPtr, &FakeSize);
  VkeParticleCbSet(kEmitter, nullptr);
  EXPECT_EQ(P()->posCbPtr, &FakePos) << "a null record changes nothing";
  // The emitter does not exist, so the call only has to return.
  VkeParticleCbSet(0x7777, &all);
}

// A failed load must return 0 and also leave no half-built emitter to be found by its id.
TEST_F(ParticleFixture, RefusedRecordsLeaveNothing) {
  struct {
    const char* name;
    int32_t total;
  } table[] = {{"no capacity", 0}, {"negative capacity", -5}, {"a tank too large to allocate", 0x7FFFFFFF}};
  for (auto& row : table) {
    MbrParticleIo io = Emitter();
    io.qtyTotal = row.total;
    io.qtyActive = 1;
    EXPECT_EQ(Load(io), 0u) << row.name;
    EXPECT_EQ(P(), nullptr) << row.name;
    // Reset inside the loop so that the next row does not start with the shutdown request of this
    // one.
    VkeShellModeSet(SHELL_MODE_RUN);  // the loader asks for shutdown after a failed load
  }
  // A record cut short.
  MbrMember m(VKE_MODULE_ID_PARTICLE);
  // The record ends after its first two values, so the reader runs out of data well before the
  // fields an emitter needs.
  m.Record(VKE_MODULE_ID_PARTICLE).U32(kEmitter).S32(-1);
  EXPECT_EQ(MemberBytesLoad(kEmitter, m.Bytes()), 0u);
  EXPECT_EQ(P(), nullptr);
}

TEST_F(ParticleFixture, UnloadDestroysTheFrameFirstAndLeavesNothing) {
  ASSERT_NE(Load(Emitter()), 0u);
  RpClump* clump = P()->rwClumpPtr;
  // Makes sure the emitter owns a clump, as the unload has nothing to order between frame and
  // clump without one.
  ASSERT_NE(clump, nullptr);
  VkiWorldMbrUnload(kEmitter);
  EXPECT_EQ(P(), nullptr);
  // The sanitizers report any use of the destroyed frame or a leak of the tank.
}

// Looks each name up as a Lua global with the prefix VkgParticle and requires a C function. The
// names are written out, so renaming or dropping a binding fails here with the name in the
// message.
TEST_F(ParticleFixture, TheGlobalsAreRegistered) {
  VkiParticleModuleRegister();
  lua_State* L = VkiScriptStateGet();
  int found = 0;
  for (const char* n : {"Evolve",
                        "Render",
                        "PvsMbrEvolve",
                        "PvsMbrRender",
                        "StatusActiveSet",
                        "StatusActiveClear",
                        "StatusActiveCheck",
                        "ActiveQtyGet",
                        "ActiveQtySet",
                        "MaxQtyGet",
                        "LiveQtyGet",
                        "LifespanGet",
                        "LifespanSet",
                        "LifespanVaryGet",
                        "LifespanVarySet",
                        "EmitQtyGet",
                        "EmitQtySet",
                        "EmitQtyVaryGet",
                        "EmitQtyVarySet",
                        "EmitDelayGet",
                        "EmitDelaySet",
                        "EmitDelayVaryGet",
                        "EmitDelayVarySet",
                        "EmitExtentGet",
                        "EmitExtentSet",
                        "EmitOffsetGet",
                        "EmitOffsetSet",
                        "EmitVelGet",
                        "EmitVelSet",
                        "ColorBirthGet",
                        "ColorBirthSet",
                        "ColorDeathGet",
                        "ColorDeathSet",
                        "SizeBirthGet",
                        "SizeBirthSet",
                        "SizeDeathGet",
                        "SizeDeathSet",
                        "VelBirthGet",
                        "VelBirthSet",
                        "VelDeathGet",
                        "VelDeathSet",
                        "VelInEmitterSpaceSet",
                        "EmitScriptSet",
                        "ColorEvolveScriptSet",
                        "SizeEvolveScriptSet",
                        "PosEvolveScriptSet",
                        "MapGet",
                        "MapSet",
                        "RadiusGet",
                        "DeathSpanForeverSet",
                        "DeathSpanRebirthSet",
                        "DeathSpanNeverSet",
                        "DeathSpanNoBirthSet"}) {
    lua_getglobal(L, (std::string("VkgParticle") + n).c_str());
    EXPECT_TRUE(lua_iscfunction(L, -1)) << n;
    found += lua_iscfunction(L, -1) ? 1 : 0;
    // Empties the stack, so that index -1 in the next round is that round's global.
    lua_settop(L, 0);
  }
  // Counts the listed names that resolved. A new binding goes unnoticed until it is added to the
  // list, and then this number has to grow with it.
  EXPECT_EQ(found, 53);
  lua_getglobal(L, "VkgParticleCbSet");
  // Lua reads a global that was not set as nil, so this proves the name was not registered.
  EXPECT_TRUE(lua_isnil(L, -1)) << "the callback table is not for scripts";
  lua_settop(L, 0);
}

}  // namespace
