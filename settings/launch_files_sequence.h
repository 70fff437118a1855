#pragma once
// Recognising frames of one numbered picture sequence by their names.
#include <cstddef>
#include <string>
#include <string_view>

// Finds the run of 1 to 9 frame digits just before the file name's extension
// (at its end when it has none). A run that is a version token ("v" or "V" and
// digits, at the start of the name or after "_", "." or "-") is no frame
// number, nor is a run longer than 9 digits. Gives its position and length.
bool FindSequenceFrameDigits(std::string_view file_name, std::size_t& position, std::size_t& length);

// The key shared by every frame of a sequence: the folder, "|", then the file
// name with its frame digits cut out. A name without frame digits stays whole.
std::string SequenceKeyOfPath(std::string_view path);
