#pragma once
// Once-per-process log lines: a key is new the first time it is given. The
// set of keys seen is emptied when it grows past 4096, so a long session with
// many files does not keep every key; a key seen before may then count as new
// once more.
#include <string>

bool FirstTimeForKey(const std::string& key);
