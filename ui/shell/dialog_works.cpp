/*
 * Builds the requests for particular dialogs and wraps a request into the work that the dialog
 * thread runs. The work reduces the runner's answer to a list without empty paths, so an empty
 * list means nothing was chosen.
 */
#include "ui/shell/dialog_works.h"

#include <algorithm>

#include <iterator>

DialogPaths NonEmptyDialogPaths(const DialogPaths& paths) {
    DialogPaths kept;
    std::copy_if(paths.begin(), paths.end(), std::back_inserter(kept), [](const std::string& p) { return !p.empty(); });
    return kept;
}

DialogPaths SaveDialogPathList(const std::string& path) {
    if (path.empty()) return {};
    return {path};
}

DialogWork MakeDialogWork(DialogRequest request, LogSink log) {
    // The request and log are captured by value, because the work runs on another thread after
    // this function has returned.
    return [request = std::move(request), log = std::move(log)](DialogRunner& runner) -> DialogPaths {
        const DialogAnswer answer = runner.Run(request);
        if (!answer.ok) log("[Dialog] \"" + request.title + "\" could not be shown: " + answer.error);
        if (request.kind == DialogKind::OpenFile) return NonEmptyDialogPaths(answer.paths);
        // Save and folder dialogs yield one path at most: no paths, or an empty first one, becomes
        // an empty list.
        return SaveDialogPathList(answer.paths.empty() ? std::string() : answer.paths.front());
    };
}

DialogRequest RuffleExporterDialogRequest() {
    // Patterns within one filter are separated by spaces; the closing * also admits programs
    // without an extension.
    return {DialogKind::OpenFile, "Ruffle exporter", {{"Executable", "*.exe *.cmd *"}, {"All Files", "*"}}};
}

DialogRequest ChooseFolderDialogRequest(std::string title) {
    DialogRequest request;
    request.kind = DialogKind::ChooseFolder;
    request.title = std::move(title);
    return request;
}

DialogRequest WatermarkImageDialogRequest() {
    return {DialogKind::OpenFile,
            "Select Watermark Image",
            {{"Image Files (*.png *.jpg *.jpeg *.bmp)", "*.png *.jpg *.jpeg *.bmp"}, {"All Files", "*"}}};
}

DialogRequest KeymapFileDialogRequest() {
    return {DialogKind::OpenFile, "Select Keymap File", {{"JSON Files", "*.json"}, {"All Files", "*"}}};
}
