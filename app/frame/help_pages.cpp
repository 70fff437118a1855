/*
 * Picks the local or the online copy of a guide and hands it to the browser; the lookup and the
 * check are passed in as functions, so the choice itself touches no disk.
 */
#include "app/frame/help_pages.h"

#include <sys/stat.h>

#include <filesystem>

#include "foundation/shell_openers.h"
#include "platform/folders.h"

std::string HelpDocumentTarget(const HelpPage& page, const std::function<std::string(const std::string&)>& locate,
                               const std::function<bool(const std::string&)>& exists) {
    const std::string full = locate ? locate(page.document) : std::string();
    if (!full.empty() && exists && exists(full)) return full;
    return page.web_address;
}

bool IsPlainFile(const std::string& path) {
    // Unlike stat, lstat does not follow a symbolic link, so a link fails the regular-file test.
    struct stat own {};
    if (path.empty() || lstat(path.c_str(), &own) != 0 || !S_ISREG(own.st_mode)) return false;
    // A file bind-mounted over the installed one sits on another device than its folder.
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent part; its folder is the current one.
    if (parent.empty()) parent = ".";
    struct stat folder {};
    return stat(parent.c_str(), &folder) == 0 && folder.st_dev == own.st_dev;
}

void OpenHelpPage(const HelpPage& page) {
    const auto beside_program = [](const std::string& relative) {
        const std::string program = ExecutablePath();
        // Without a program path the result is empty, which leads to the web address.
        if (program.empty()) return std::string();
        return (std::filesystem::path(program).parent_path() / relative).string();
    };
    OpenURLInBrowser(HelpDocumentTarget(page, beside_program, IsPlainFile));
}
