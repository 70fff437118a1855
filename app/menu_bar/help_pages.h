#pragma once
// The Help menu's two guides: the page of the documentation installed with the
// program (a build folder holds a copy in the same place), else the same page
// on the web site.
#include <functional>
#include <string>

struct HelpPage {
    const char* name;         // what the user asked for, in the notice when it is missing
    const char* document;     // relative to the documentation folder
    const char* web_address;  // the same page online
};

// The guide's contents page and the automation reference, as the HTML the
// build writes from them: a browser shows them, where Markdown is raw text.
inline constexpr HelpPage kUserGuidePage{"user guide", "html/guide/index.html",
                                         "https://dovrane.com/docs/user_guide.html"};
inline constexpr HelpPage kApiGuidePage{"automation reference", "html/automation.html",
                                        "https://dovrane.com/docs/api_guide.html"};

// "share/doc/dovrane-review" beside the program's folder: `<prefix>/share/...`
// for the installed `<prefix>/bin/DovraneReview`, `build/share/...` for the
// build's `build/app/DovraneReview`. Empty when the program's folder is unknown.
std::string DocumentationFolder();

// The local page when `locate` finds it and `exists` confirms it, else the web address.
std::string HelpDocumentTarget(const HelpPage& page, const std::function<std::string(const std::string&)>& locate,
                               const std::function<bool(const std::string&)>& exists);

// True for an existing regular file that is neither a symbolic link nor a
// mount point: a guide must be the file that was installed, not something
// put in its place.
bool IsPlainFile(const std::string& path);

// Opens the local page with the desktop's program for it; when the
// documentation is not installed, says so (notice and log) and opens the web
// page in the default browser.
void OpenHelpPage(const HelpPage& page);
