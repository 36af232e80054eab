// Failure injection for the renderer stand-in: tests make one named call fail once.
#pragma once

// The next call of the named stand-in function fails (at most 8 pending names). Names that can
// fail: RwEngineInit, RwEngineOpen, RwEngineStart, RwEngineStop, RwEngineClose, RwEngineTerm,
// RwEngineSetVideoMode, the ten plugin attach calls (RwPlugin.h), RwRasterCreate, RwRasterDestroy,
// RwCameraCreate, RwCameraSetProjection, RwFrameCreate, RwTextureSetRaster, RwTexDictionaryCreate,
// RwTexDictionaryDestroy, RwTexDictionaryAddTexture; of the scene: RpWorldCreate, RpWorldAddCamera,
// RpWorldAddLight, RpWorldAddClump, RpWorldAddAtomic, RpLightCreate, RpClumpCreate, RpAtomicCreate,
// RpHAnimHierarchyCreate, RtAnimAnimationCreate, RtAnimInterpolatorCreate.
void RwHostFailNext(const char* functionName);
// True once when a failure is pending for the name; the stand-in calls it at each fallible step.
bool RwHostFailCheck(const char* functionName);
void RwHostFailClear();
