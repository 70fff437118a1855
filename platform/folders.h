#pragma once
// Where the program's own folders are: the environment as a replaceable reader,
// the user's application-data folder and the folder of the running program.
#include <functional>
#include <string>
#include <vector>

// Answers the value of one environment variable, or null when it is unset.
// An empty reader stands for the process environment; a set reader replaces it
// completely (nothing falls back to the real environment).
using EnvironmentReader = std::function<const char*(const char* name)>;

// The value of a variable through the reader (or the process environment when
// the reader is empty). Unset and empty are the same: both give "".
std::string GetEnvironmentValue(const EnvironmentReader& reader, const char* name);

// The user's application-data folder: "APPDATA" when it has a value (kept so
// that a launcher can point a child player at another profile), otherwise
// "XDG_CONFIG_HOME" when it holds an absolute path, otherwise the home
// folder's ".config". Empty when none of them gives a folder.
std::string AppDataDir(const EnvironmentReader& reader);

// The user's cache folder for data that must be disk-backed and private:
// "XDG_CACHE_HOME" when it holds an absolute path, otherwise the home
// folder's ".cache"; empty when neither gives a folder. Never a shared folder
// such as /tmp.
std::string UserCacheDir(const EnvironmentReader& reader);

// "HOME" when it has a value, otherwise the home folder the password
// database gives the user (a start with an empty environment still has a
// home); empty when neither gives one. The database is asked whatever the
// reader, since it is no part of the environment.
std::string UserHomeFolder(const EnvironmentReader& reader);

// The folder that holds the running program's file (read once from /proc/self/exe),
// without a trailing separator; empty when it cannot be read.
std::string ExecutableFolder();
// The running program's own file (/proc/self/exe); empty when unreadable.
std::string ExecutablePath();
// Where the companion programs are looked for, in order: "companion" in the
// running program's folder (the build's layout), then "lib/dovrane-review"
// beside the program's "bin" folder (the installed layout); none when that
// folder cannot be read.
std::vector<std::string> CompanionFolders();
// The same for a program in `folder`.
std::vector<std::string> CompanionFoldersOf(const std::string& folder);
