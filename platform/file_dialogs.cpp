#include "platform/file_dialogs.h"

#include "platform/dialogs/dialog_runner.h"

namespace {

// One blocking dialog through the zenity runner; the first chosen path.
FileDialogResult RunDialog(const DialogRequest& request) {
    const DialogAnswer answer = MakeZenityDialogRunner()->Run(request);
    FileDialogResult result;
    result.ok = answer.ok;
    result.error = answer.error;
    if (answer.ok && !answer.paths.empty()) result.path = answer.paths.front();
    return result;
}

}  // namespace

// The chooser compares patterns with letter case, and cameras and Windows
// machines write "CLIP.MOV": each ASCII letter after a pattern's last dot
// becomes a class of both cases ("*.mov" gives "*.[mM][oO][vV]"). The rest of
// the pattern, like every path, keeps its case.
std::string CaselessExtensionPattern(const std::string& pattern) {
    const std::size_t dot = pattern.rfind('.');
    if (dot == std::string::npos || pattern.find_first_of("[]", dot) != std::string::npos) return pattern;
    std::string out = pattern.substr(0, dot + 1);
    for (const char c : pattern.substr(dot + 1)) {
        const bool lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z';
        if (!lower && !upper) {
            out += c;
            continue;
        }
        const char other = lower ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c - 'A' + 'a');
        out += std::string("[") + (lower ? c : other) + (lower ? other : c) + "]";
    }
    return out;
}

std::string ZenityFileFilterText(const FileDialogFilter& filter) {
    std::string patterns;
    std::size_t start = 0;
    while (start <= filter.patterns.size()) {
        std::size_t end = filter.patterns.find(' ', start);
        if (end == std::string::npos) end = filter.patterns.size();
        const std::string pattern = filter.patterns.substr(start, end - start);
        if (!pattern.empty()) patterns += (patterns.empty() ? "" : " ") + CaselessExtensionPattern(pattern);
        start = end + 1;
    }
    return filter.label + " | " + patterns;
}

FileDialogResult OpenFileDialog(const std::string& title, const std::vector<FileDialogFilter>& filters) {
    DialogRequest request;
    request.kind = DialogKind::OpenFile;
    request.title = title;
    request.filters = filters;
    return RunDialog(request);
}

FileDialogResult ChooseFolderDialog(const std::string& title) {
    DialogRequest request;
    request.kind = DialogKind::ChooseFolder;
    request.title = title;
    return RunDialog(request);
}
