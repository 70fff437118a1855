#include "app/frame/help_pages.h"

#include <filesystem>

#include "foundation/shell_openers.h"
#include "platform/file_identity.h"
#include "platform/folders.h"

std::string HelpDocumentTarget(const HelpPage& page, const std::function<std::string(const std::string&)>& locate,
                               const std::function<bool(const std::string&)>& exists) {
    const std::string full = locate ? locate(page.document) : std::string();
    if (!full.empty() && exists && exists(full)) return full;
    return page.web_address;
}

void OpenHelpPage(const HelpPage& page) {
    const auto beside_program = [](const std::string& relative) {
        const std::string program = ExecutablePath();
        if (program.empty()) return std::string();
        return (std::filesystem::path(program).parent_path() / relative).string();
    };
    const auto exists = [](const std::string& path) {
        return ReadFileIdentity(path).type == FileEntryType::RegularFile;
    };
    OpenURLInBrowser(HelpDocumentTarget(page, beside_program, exists));
}
