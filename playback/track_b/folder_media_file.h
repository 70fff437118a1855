#pragma once
// The clip a folder stands for when a folder is put on track B: its first
// media file (a movie, or a picture whose image sequence then comes along).
#include <functional>
#include <string>

// The full path of the first regular file (links followed) of the folder,
// not looking into subfolders, in byte order of the names, whose extension,
// in any letter case, satisfies `is_movie` (given it lower-cased) or names a
// picture of the track-B chooser's "Media Files" list (kFolderPicture), or the
// program's own picture (kOwnPicture) when `allow_kvbx`; "" when there is none
// or the folder cannot be read.
std::string FirstMediaFileInFolder(const std::string& folder,
                                   const std::function<bool(const std::string& extension)>& is_movie, bool allow_kvbx);

// The same with the movie extensions and `.kvbx` allowed.
std::string FirstMediaFileInFolder(const std::string& folder);
