#pragma once
// What the system holds as the calling thread's name, for tests that check
// which thread did a piece of work.
#include <string>

// Empty when it cannot be read.
std::string CurrentThreadName();
