// Renderer states: numbers and value encodings of the renderer's public enumerations.
#pragma once

#include "Platform/Rw/RwTypes.h"

enum RwRenderState {
  rwRENDERSTATENARENDERSTATE = 0,
  rwRENDERSTATETEXTURERASTER = 1,   // a raster handle (RwRasterGetHandle); 0 = untextured
  rwRENDERSTATETEXTUREADDRESS = 2,  // RwTextureAddressMode: sets U and V (states 3 and 4) too
  rwRENDERSTATETEXTUREADDRESSU = 3,
  rwRENDERSTATETEXTUREADDRESSV = 4,
  rwRENDERSTATETEXTUREPERSPECTIVE = 5,
  rwRENDERSTATEZTESTENABLE = 6,
  rwRENDERSTATESHADEMODE = 7,
  rwRENDERSTATEZWRITEENABLE = 8,
  rwRENDERSTATETEXTUREFILTER = 9,
  rwRENDERSTATESRCBLEND = 10,
  rwRENDERSTATEDESTBLEND = 11,
  rwRENDERSTATEVERTEXALPHAENABLE = 12,
  rwRENDERSTATEBORDERCOLOR = 13,  // packed (a << 24) | (r << 16) | (g << 8) | b
  rwRENDERSTATEFOGENABLE = 14,
  rwRENDERSTATEFOGCOLOR = 15,  // packed like the border colour
  rwRENDERSTATEFOGTYPE = 16,
  rwRENDERSTATEFOGDENSITY = 17,  // a float-slot handle (RwRenderStateFloatSlotRegister), read at draw time
  rwRENDERSTATECULLMODE = 20,
  rwRENDERSTATESTENCILENABLE = 21,
  rwRENDERSTATESTENCILFAIL = 22,
  rwRENDERSTATESTENCILZFAIL = 23,
  rwRENDERSTATESTENCILPASS = 24,
  rwRENDERSTATESTENCILFUNCTION = 25,
  rwRENDERSTATESTENCILFUNCTIONREF = 26,
  rwRENDERSTATESTENCILFUNCTIONMASK = 27,
  rwRENDERSTATESTENCILFUNCTIONWRITEMASK = 28,
  rwRENDERSTATEALPHATESTFUNCTION = 29,
  rwRENDERSTATEALPHATESTFUNCTIONREF = 30,
};
constexpr RwInt32 rwRENDERSTATECOUNT = 31;

enum RwTextureAddressMode {
  rwTEXTUREADDRESSWRAP = 1,
  rwTEXTUREADDRESSMIRROR,
  rwTEXTUREADDRESSCLAMP,
  rwTEXTUREADDRESSBORDER
};
enum RwTextureFilterMode {
  rwFILTERNEAREST = 1,
  rwFILTERLINEAR,
  rwFILTERMIPNEAREST,
  rwFILTERMIPLINEAR,
  rwFILTERLINEARMIPNEAREST,
  rwFILTERLINEARMIPLINEAR
};
enum RwBlendFunction {
  rwBLENDZERO = 1,
  rwBLENDONE,
  rwBLENDSRCCOLOR,
  rwBLENDINVSRCCOLOR,
  rwBLENDSRCALPHA,
  rwBLENDINVSRCALPHA,
  rwBLENDDESTALPHA,
  rwBLENDINVDESTALPHA,
  rwBLENDDESTCOLOR,
  rwBLENDINVDESTCOLOR,
  rwBLENDSRCALPHASAT
};
enum RwShadeMode { rwSHADEMODEFLAT = 1, rwSHADEMODEGOURAUD };
// Front faces are the triangles whose screen vertices run clockwise (screen y grows downward).
enum RwCullMode { rwCULLMODECULLNONE = 1, rwCULLMODECULLBACK, rwCULLMODECULLFRONT };
enum RwFogType { rwFOGTYPELINEAR = 1, rwFOGTYPEEXPONENTIAL, rwFOGTYPEEXPONENTIAL2 };
enum RwAlphaTestFunction {
  rwALPHATESTFUNCTIONNEVER = 1,
  rwALPHATESTFUNCTIONLESS,
  rwALPHATESTFUNCTIONEQUAL,
  rwALPHATESTFUNCTIONLESSEQUAL,
  rwALPHATESTFUNCTIONGREATER,
  rwALPHATESTFUNCTIONNOTEQUAL,
  rwALPHATESTFUNCTIONGREATEREQUAL,
  rwALPHATESTFUNCTIONALWAYS
};

// Stores the state (stencil states are kept but there is no stencil buffer). Unknown numbers fail.
RwBool RwRenderStateSet(RwInt32 state, RwUInt32 value);
RwBool RwRenderStateGet(RwInt32 state, RwUInt32* value);
// The defaults, set again at every engine start.
void RwRenderStateReset();
// The whole table, indexed by state number (the draw log copies it).
const RwUInt32* RwRenderStateTable();

// Handles for engine-owned float slots (fog density): the renderer reads the float when it draws.
RwUInt32 RwRenderStateFloatSlotRegister(const RwReal* slot);
void RwRenderStateFloatSlotRelease(RwUInt32 handle);
const RwReal* RwRenderStateFloatSlotResolve(RwUInt32 handle);

inline RwUInt32 RwRGBAPack(RwRGBA c) {
  return RwUInt32(c.alpha) << 24 | RwUInt32(c.red) << 16 | RwUInt32(c.green) << 8 | c.blue;
}
inline RwRGBA RwRGBAUnpack(RwUInt32 v) {
  return {RwUInt8(v >> 16), RwUInt8(v >> 8), RwUInt8(v), RwUInt8(v >> 24)};
}
