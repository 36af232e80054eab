// Lit atomic drawing.
#include <gtest/gtest.h>
#include "RpSceneTest.h"
