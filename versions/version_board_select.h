#pragma once
// Marking the version on screen as the chosen version of every department
// that lists its media.
#include <atomic>
#include <cstdint>
#include <string>

#include "versions/version_matrix.h"

// Every department with a version whose path, backslashes turned into
// slashes, equals `slashed_path` chooses that version (the first such one).
// When any department changed, `generation` moves by one. Gives the number
// of departments changed. The caller holds the board's mutex.
int32_t SelectVersionOnBoard(VersionMatrix& board, const std::string& slashed_path, std::atomic<uint64_t>& generation);
