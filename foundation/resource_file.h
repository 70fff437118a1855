#pragma once
// Finding the files shipped with the program (fonts, icons, the logo).
#include <string>
#include <vector>

// The folder the program's data is installed in: "share/dovrane-review" beside
// the program's "bin" folder (the program's folder's parent joined with it).
// Empty when the program's folder is unknown.
std::string InstalledDataFolder();

// The first of `folders` (in order) whose join with `relative` exists as any
// kind of file system entry; when none does, the first folder joined with it
// (empty when there are no folders). An absolute or empty `relative`, or one
// that climbs out with "..", is never looked up and gives empty: a name can
// only reach files inside the folders.
std::string FindResourceFileIn(const std::string& relative, const std::vector<std::string>& folders);

// A shipped file: looked up in the program's folder, then in the installed
// data folder, never in the working folder or its parents (a file planted
// there must not replace the program's own).
std::string FindResourceFile(const std::string& relative);
