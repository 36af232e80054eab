// The Movie module's script globals.
#include "Source/Movie/Movie.h"

void VkiMovieModuleRegister() {}
