// The engine heap's script globals.
#include "Source/Shell/ShellMem.h"

void ShellMemRegister() {}
