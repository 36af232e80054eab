// The Movie module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Movie/Movie.h"

void VkiMovieModuleBoot() {}

void VkiMovieModuleQuit() {}
