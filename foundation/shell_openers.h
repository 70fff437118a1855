#pragma once
// Handing addresses, folders and files to the desktop: the default browser,
// the file manager, a terminal window and the program registered for a file.
//
// Each opener checks what it was given first, never throws and returns
// nothing: refusals and failures to start a program are lines of the debug
// log, tagged with the opener's name, and the user sees them as a notice
// saying what could not be opened and why. Main thread; no state is kept.
#include <string>
#include <string_view>

// Opens an http, https or mailto address, or an existing .html/.htm file given
// by its absolute path, in the default browser; refuses anything else.
void OpenURLInBrowser(const std::string& text);

// Shows the folder, or the folder that holds the file, in the file manager.
// A path that is missing or cannot be read counts as a file.
void OpenExplorerAt(const std::string& path);

// Opens a terminal window in the folder, or in the folder that holds the file.
// A folder holding a control character, a quote, a backquote or one of
// $ % & ; < > ^ | is refused.
void OpenTerminalAt(const std::string& path);

// Opens an exported notes file with the program registered for it, when the
// path is an absolute .pdf, .csv or .html path; otherwise does nothing.
void OpenFileWithDefaultApp(const std::string& path);

// ---- Checks and log forms used by the openers ---------------------------------------

// True for a text beginning with "http://", "https://" or "mailto:" (exact
// letters), and, when `is_existing_file` says the text names an existing
// regular file, for an absolute path whose extension is .html or .htm in any
// case. False for an empty text and everything else.
bool IsBrowserOpenable(std::string_view text, bool is_existing_file);

// False for an empty text and for one holding a byte 0-31, 127, the double
// quote or the backquote; also for ";", "<", ">", "^" and "|", and, unless
// `allow_dollar_percent_ampersand`, for "$", "%" and "&". Bytes from 0x80 up
// (UTF-8 letters) pass.
bool IsShellSafePath(std::string_view text, bool allow_dollar_percent_ampersand);

// The platform of this build as the update manifest and the log report name
// it: "linux".
const char* PlatformWord();

// The form of an address that may be written to the log: secrets redacted,
// and everything from the first "?" or "#" on replaced by " (query not logged)".
std::string UrlForLog(std::string_view url);
