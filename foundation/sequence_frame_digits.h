#pragma once
// The one rule for the frame number in a file name, shared by the launch
// files, the readers and the playlist: plate.0001.exr, plate_0001.exr,
// 0001.exr and plate0001.exr are numbered frames; plate101.exr and
// comp_v0012.exr are not. Pure functions of their texts; safe from any thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Where the frame digits of a file name stand.
struct FrameDigits {
    std::size_t pos = 0;
    std::size_t length = 0;
    // The digits begin the name or follow '.', ' ', '-' or '_' (rather than
    // being accepted as 4 or more digits glued to a word).
    bool cleanly_separated = false;
};

// The frame-digit rule on a file name (no folder): 1 to 9 ASCII digits right
// before the last '.', which is neither the first nor the last character.
// The digits must begin the name or follow '.', ' ', '-' or '_'; otherwise
// they count only when there are at least 4 and they do not end exactly where
// the name's last version token ends ("comp_v0012.exr" has none).
std::optional<FrameDigits> FrameDigitsOfName(std::string_view name);
bool FindSequenceFrameDigits(std::string_view name, std::size_t& pos, std::size_t& length);

// The last version token of a name: 'v' or 'V' and all the digits after it
// (at least one), at the start of the name or after '_', '.' or '-'. The whole
// name is scanned, its extension included.
bool FindVersionToken(std::string_view name, std::size_t& pos, std::size_t& length);
// That token with A-Z lowered ("shot_V012.exr" gives "v012"); "" when none.
std::string VersionTokenOf(std::string_view name);

// What a sequence is called: its file name (no folder) without the frame
// digits, the one '.', '_', '-' or ' ' before them, and the extension:
// "sq010_sh030_plate_v001.1001.exr" is "sq010_sh030_plate_v001". A name
// without frame digits loses only its extension; digits that are the whole
// stem ("0001.exr") stay, a sequence needs some name.
std::string SequenceNameOfFile(std::string_view file_name);

// What a clip is called wherever it is named on screen (its playlist row,
// its track header, the window's title): a numbered sequence as
// SequenceNameOfFile, any other file (a movie, a single picture) by its
// file name without the extension, so that no name shows an extension or a
// frame number another does not. A name that starts with its only dot keeps it.
std::string ClipNameOfFile(std::string_view file_name, bool sequence);

// The frame digits of the path's file name read as a number; 0 when it has
// none. The file name follows the last '/', or the last '/' or '\' with
// `either_separator`.
uint32_t FrameNumberOfName(std::string_view path, bool either_separator);

// The key shared by every frame of a sequence: the folder (before the last
// '/' or '\'), "|", then the file name with its frame digits cut out. A name
// without frame digits stays whole. Neither case nor separators are changed.
std::string SequenceKeyOfPath(std::string_view path);
