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

std::string ZenityFileFilterText(const FileDialogFilter& filter) { return filter.label + " | " + filter.patterns; }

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
