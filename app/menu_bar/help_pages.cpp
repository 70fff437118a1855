/*
 * Finds a guide's installed page and opens it, or goes to the web page when there is none.
 * OpenHelpPage supplies the folder lookup and the file test to HelpDocumentTarget, which only
 * chooses between the two targets and touches no files itself. Both a fallback to the web and a
 * failed launch are reported in a notice and in the log.
 */
#include "app/menu_bar/help_pages.h"

#include <sys/stat.h>

#include <filesystem>

#include "foundation/debug_log.h"
#include "foundation/shell_openers.h"
#include "foundation/toasts.h"
#include "platform/desktop.h"
#include "platform/folders.h"

std::string DocumentationFolder() {
    const std::string program = ExecutableFolder();
    if (program.empty()) return {};
    // parent_path() drops the last component, so "/opt/app/bin" leads to
    // "/opt/app/share/doc/dovrane-review". This needs a program folder without a trailing slash,
    // which would make parent_path() drop only the slash.
    return (std::filesystem::path(program).parent_path() / "share" / "doc" / "dovrane-review").string();
}

std::string HelpDocumentTarget(const HelpPage& page, const std::function<std::string(const std::string&)>& locate,
                               const std::function<bool(const std::string&)>& exists) {
    const std::string full = locate ? locate(page.document) : std::string();
    // Both callbacks may be empty; without either of them the web address is returned.
    if (!full.empty() && exists && exists(full)) return full;
    return page.web_address;
}

bool IsPlainFile(const std::string& path) {
    struct stat own {};
    // lstat looks at the link itself, where stat would follow it and report the regular file
    // behind it.
    if (path.empty() || lstat(path.c_str(), &own) != 0 || !S_ISREG(own.st_mode)) return false;
    // A file bind-mounted over the installed one sits on another device than its folder.
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent part, so its folder is the current one.
    if (parent.empty()) parent = ".";
    struct stat folder {};
    return stat(parent.c_str(), &folder) == 0 && folder.st_dev == own.st_dev;
}

void OpenHelpPage(const HelpPage& page) {
    const std::string folder = DocumentationFolder();
    const auto in_documentation = [&folder](const std::string& relative) {
        return folder.empty() ? std::string() : (std::filesystem::path(folder) / relative).string();
    };
    const std::string target = HelpDocumentTarget(page, in_documentation, IsPlainFile);
    // The chosen target itself tells which case applies: it equals the web address only when no
    // local page was accepted.
    if (target == page.web_address) {
        const std::string notice = "The " + std::string(page.name) + " is not installed (no " +
                                   in_documentation(page.document) + "); opening " + target;
        PushToast(notice, kToastFailureColour);
        WriteWarningLog("[Help] " + notice);
        OpenURLInBrowser(target);
        return;
    }
    // The documents are HTML pages made at build time: the desktop's program
    // for them (a browser) shows them as a local file.
    WriteInfoLog("[Help] Opening " + target);
    const DesktopLaunch launch = OpenWithDesktop(target);
    if (!launch.started) {
        WriteErrorLog("[Help] xdg-open failed on " + target + " - " + launch.error);
        PushToast("Could not open the " + std::string(page.name) + " " + target + ": " + launch.error,
                  kToastFailureColour);
    }
}
