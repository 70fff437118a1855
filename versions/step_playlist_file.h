#pragma once
// A step read from a playlist file: the program's own playlist, any JSON file
// with a "playlist" array, an OTIO timeline, a CSV list or an EDL. Row i of
// the file becomes line i of the step. Also the naming of a step from its
// rows or from the file's name, and the step names of the naming rules.
// Touches no global state: safe on the load threads.
#include <cstdint>
#include <string>
#include <vector>

#include "versions/naming_rules.h"
#include "versions/steps_stack.h"

inline constexpr uint64_t kStepFileLimit = 64ull * 1024 * 1024;

// The synonym entry's name whose name or alias equals the text (both trimmed
// of blanks and tabs, ASCII lowered); else the text trimmed.
std::string CanonicalStepName(const std::string& text, const std::vector<ShotSteps::Synonyms>& synonyms);
// The index of the first order entry naming the same step; the order's size
// when none does; 0 for an empty order.
int32_t StepOrderIndex(const std::string& name, const std::vector<std::string>& order,
                       const std::vector<ShotSteps::Synonyms>& synonyms);

// The step the rows' file names name (every row that names one agrees), or empty.
std::string StepNamedByRows(const std::vector<StepsStack::Row>& rows, const std::vector<ShotSteps::Synonyms>& synonyms);
// Named by the rows, else by the playlist file's name, else "Step <number>".
std::string GuessStepName(const std::vector<StepsStack::Row>& rows, const std::string& playlist_path,
                          const std::vector<ShotSteps::Synonyms>& synonyms, int number);

// The extension after the path's last "." is a movie's.
bool IsMoviePath(const std::string& path);

// A media path as a step may hold it: a relative path counts from
// `base_folder` (the playlist file's folder; the working folder when empty),
// written with "/" only. Empty with `reason` for an address ("https://...")
// or anything that is neither a regular file nor a folder (a FIFO, a
// device); a path that does not exist is kept (its line shows no picture).
std::string StepRowPath(const std::string& path, const std::string& base_folder, std::string& reason);

// Reads the bytes of a playlist file through one non-blocking descriptor:
// regular files of at most kStepFileLimit bytes only. False with `message`.
bool ReadStepFileBytes(const std::string& path, std::string& bytes, std::string& message);

// Reads the file into `step`. False with `message`. Rows whose media path is
// refused stay empty lines; the first refusal is kept in `row_refusal`.
bool StepsReadPlaylistFile(const std::string& path, const std::string& name,
                           const std::vector<ShotSteps::Synonyms>& synonyms, StepsStack::Step& step,
                           std::string& message, std::string* row_refusal = nullptr);
