#pragma once
// The frame range of an ARRIRAW clip written as one ".ari" file per frame.
#include <cstdint>
#include <string>

// Lists the folder of `frame_path` (one level) for files of the kinds written
// one file per frame (declared with kFramePerFileClip: ".ari", extension in any
// case) named like it: the same text before the frame digits and the same
// number of digits. Answers largest - smallest + 1 (gaps count as frames) and
// sets `first_frame` to the smallest number; 0 with `first_frame` untouched
// when the name ends in no digits or nothing matches. A folder that cannot be
// listed counts as empty; an error part-way keeps what was found.
uint64_t AriSequenceRange(const std::string& frame_path, uint64_t& first_frame);
