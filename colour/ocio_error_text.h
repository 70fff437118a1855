#pragma once
// OpenColorIO's messages as the user sees them: one line, short, and without
// the folders of the machine (a configuration's path says where a studio keeps
// its work). The unedited text goes only to the log. Pure; any thread.
#include <string>
#include <string_view>
#include <vector>

// Every absolute path in the text cut to its last part. A path starts at the
// text's start or after a blank, tab, quote, "(", "[", "<", "=", "," or ";",
// with "/" followed by a name byte, "\\", or a drive letter with ":" and a
// separator; it runs to the next quote, bracket, "<", ">", ",", ";" or line
// end, less its trailing blanks and dots.
std::string RedactPathsInText(std::string_view text);

// The first line, cut to 197 bytes plus "..." past 200, paths redacted.
std::string ShortOcioErrorText(std::string_view text);

// `stage` alone, or `stage` + ": " + the message's first line without trailing
// blanks and dots, cut to 297 bytes plus "..." past 300.
std::string OcioStageErrorText(std::string_view stage, std::string_view message);

// The text with each of `paths` replaced by its file name and each one's
// folder by "the config's folder" (compared ignoring ASCII case when asked),
// then every other absolute path redacted.
std::string HidePathsInOcioError(std::string_view text, const std::vector<std::string>& paths, bool ignore_case);
