#pragma once
// Checks made before a file reaches the image library. Some of its readers
// trust what a header says: a damaged SGI row table trips an assertion that
// aborts the process, so does a Cineon sample size it does not know, a Photoshop header with fewer channels than its
// colour mode and a SoftImage picture cut short read past their data, and a size field of a DPX, Cineon, SGI,
// Photoshop, RLA or OpenEXR header is allocated before anything compares it with the file. Photoshop planes that do
// not fit the file or do not unpack to whole rows fail only once a frame is read, after the file became a row. The
// library cannot be asked to fail instead, so each such file is refused here, by its content whatever its name, with
// the rule it broke.
#include <string>
#include <string_view>

// Why `path` must not be handed to the image library ("its user-data size
// field declares 1700000000 bytes in a file of 10240"), or empty when the
// checks pass or do not apply. A file that cannot be read is left to the
// library, which reports it.
std::string ImageFileGuardRefusal(const std::string& path);

// The refusal of a damaged picture, naming the file and the rule it broke:
// "The picture \"name\" is damaged: " + rule + ".".
std::string DamagedPictureText(const std::string& path, const std::string& rule);

// The refusal of a file the checks refuse (DamagedPictureText with its
// rule), or empty: what an open, an add or a drop answers at once, rather
// than taking a row whose every frame would fail.
std::string DamagedPictureRefusal(const std::string& path);

// Whether a decode's error text is such a refusal, which the user's notice
// then quotes.
bool IsDamagedPictureText(std::string_view text);
