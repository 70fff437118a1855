#pragma once
// The clip a folder stands for when a folder is put on track B: its first
// media file (a movie, or a picture whose image sequence then comes along).
#include <string>

// The full path of the first regular file (links followed) of the folder,
// not looking into subfolders, in byte order of the names, whose extension is
// a movie extension or one of png, jpg, jpeg, exr, kvbx, dpx, tiff and tif,
// in any letter case; "" when there is none or the folder cannot be read.
std::string FirstMediaFileInFolder(const std::string& folder);
