// Attach calls of the renderer plugins and toolkits, made between engine init and open.
#pragma once

#include "Platform/Rw/RwTypes.h"

RwBool RpWorldPluginAttach();
RwBool RtAnimInitialize();
RwBool RpSkinPluginAttach();
RwBool RpSplinePluginAttach();
RwBool RpMatFXPluginAttach();
RwBool RpPTankPluginAttach();
RwBool RpHAnimPluginAttach();
RwBool RpTeamPluginAttach();
RwBool RpLODAtomicPluginAttach();
RwBool RpUserDataPluginAttach();

// Whether the named attach call succeeded since the engine was last initialised.
RwBool RwHostPluginIsAttached(const char* attachName);
