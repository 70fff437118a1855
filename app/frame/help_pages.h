#pragma once
// The Help menu's two guides: the page beside the program when it was
// installed with its documentation, else the same page on the web site.
#include <functional>
#include <string>

struct HelpPage {
    const char* document;     // relative to the program's folder
    const char* web_address;  // the same page online
};

inline constexpr HelpPage kUserGuidePage{"docs/site/user_guide.html", "https://dovrane.com/docs/user_guide.html"};
inline constexpr HelpPage kApiGuidePage{"docs/site/api_guide.html", "https://dovrane.com/docs/api_guide.html"};

// The local page when `locate` finds it and `exists` confirms it, else the web address.
std::string HelpDocumentTarget(const HelpPage& page, const std::function<std::string(const std::string&)>& locate,
                               const std::function<bool(const std::string&)>& exists);

// True for an existing regular file that is neither a symbolic link nor a
// mount point: a guide must be the file that was installed, not something
// put in its place.
bool IsPlainFile(const std::string& path);

// Opens the page in the default browser.
void OpenHelpPage(const HelpPage& page);
