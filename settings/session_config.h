#pragma once
// The settings file "session_config.json" in the profile folder: every
// preference and the last session. Read once at start; from then on the values
// in memory are the truth and every save rewrites the whole file from them.
#include <cstdint>
#include <string>

// ProfileFolder() + "/session_config.json", built afresh on every call.
// Throws std::filesystem::filesystem_error when the profile folder is unusable.
std::string SessionConfigPath();

// Reads the file into the live preferences, once, at start-up (main thread).
// Missing file: first-run defaults. Unreadable file (bad JSON, an empty file, a
// top level that is not an object, a value of the wrong kind where no kind test
// guards it): logged, set aside as "session_config.json.corrupt" (replacing an
// older one), and the run goes on with what was read so far and the defaults
// for the rest.
void LoadSessionConfig();

// Rewrites the whole file from the values in memory and the live playlist;
// `playhead` is the frame shown in the viewer (0 when none). Called after every
// change of a preference and at shutdown, on the caller's thread. True when
// the file now holds the values. A failure is logged, raised as an on-screen
// notice and kept for SettingsSaveProblem(); the previous file stays as it was.
bool SaveSessionConfig(int32_t playhead);

// Why the last save failed ("No space left on device"), empty after a save
// that worked (and before any). Any thread.
std::string SettingsSaveProblem();
// The reason an answer gives for a change that was made but not saved:
// "the settings could not be saved: " and the problem.
std::string SettingsNotSavedReason();

// The frame shown in the viewer as the main loop last noted it, so a save
// made where no playhead is at hand (a command, a menu) still writes the
// right one; -1 until the loop notes one, and again once it forgets it.
void NoteCurrentFrame(int32_t frame);
int32_t KnownCurrentFrame();
// SaveSessionConfig with the known current frame, else frame 0.
bool SaveSessionConfigNow();

// Whether the file existed when LoadSessionConfig began; false before it runs.
bool ConfigExistedAtStart();

// The `saved_by_version` of the file as loaded, empty when absent. The release
// notes compare it with the running version to open at a new version's first start.
const std::string& SavedByVersion();
