#pragma once
// The words of a decode verdict (0 keeps up, 1 slower but shown from RAM,
// 2 frames skipped, anything else nothing decoded): the automation key and
// the title the inspector's health pill shows. One table for both surfaces.
#include <cstdint>

// "keeps_up", "from_ram", "frames_skipped", "idle".
const char* DecodeVerdictKey(int32_t verdict);

// "Decoding keeps up", "From RAM, decoding is slower", "Too slow: frames
// skipped", "Nothing being decoded".
const char* DecodeVerdictTitle(int32_t verdict);
