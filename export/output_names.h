#pragma once
// The file names an export writes: its pattern, the clip name, the version
// and the frame number. Pure text functions on UTF-8 bytes, shared by the run,
// the checks, the queue and the previews, so a preview names what is written.
#include <cstdint>
#include <string>

// The clip name of a source path: its stem without a trailing "." or "_" and
// frame digits; "frame" when nothing is left.
std::string ClipNameForOutput(const std::string& source);

// The text with control bytes and "*/:<>?\| replaced by "_", spaces and dots
// trimmed from both ends.
std::string SanitizeFileName(const std::string& text);

// True when the text holds a "#" or "%0".
bool HasFramePlaceholder(const std::string& pattern);

// Replaces "<clip>" and then "<version>". An inserted text never brings a
// folder or a frame placeholder of its own: its "/", "\", "#" and "%" become "_".
std::string ExpandOutputNamePattern(const std::string& pattern, const std::string& clip, const std::string& version);

// Every "<recipient>" replaced by the file-name-safe recipient.
std::string ReplaceRecipientToken(const std::string& pattern, const std::string& recipient);
// The recipient's name as output file names carry it.
std::string RecipientFileNameForm(const std::string& recipient);

// The path of one frame of an image sequence: the pattern's first "#" run or
// "%0Nd" field numbered, or, for a pattern without one (a folder),
// folder/clip.####.ext.
std::string ExportFramePath(const std::string& pattern, const std::string& clip, int32_t format, int32_t frame_number,
                            int32_t padding);

// True for a path from the root ("/..."): an export started inside the player
// must not land under whatever folder the player happened to be started from.
bool IsFullOutputPath(const std::string& path);

// The last component of a path, "/" and "\" both taken as separators.
std::string ExportFileName(const std::string& path);

// The pattern's frame placeholder numbered with `frame_number` (first run or
// field only); the text unchanged when it has none.
std::string NumberFramePlaceholder(const std::string& text, int32_t frame_number);
