/*
 * Returns the slowdown factor fixed at compile time, 1.0 unless defined.
 */
#include "platform/checked_build.h"

#ifndef DOVRANE_CHECKED_BUILD_SLOWDOWN
#define DOVRANE_CHECKED_BUILD_SLOWDOWN 1.0
#endif

double CheckedBuildSlowdown() { return DOVRANE_CHECKED_BUILD_SLOWDOWN; }
