#pragma once
// The work functions that dialogs run on the dialog thread, and the named
// dialogs of the preferences and keymap windows.
#include <string>

#include "foundation/debug_log.h"
#include "platform/dialogs/dialog_runner.h"
#include "ui/shell/dialog_service.h"

// A copy of the list without its empty strings.
DialogPaths NonEmptyDialogPaths(const DialogPaths& paths);
// One path as a list: empty when the path is empty.
DialogPaths SaveDialogPathList(const std::string& path);

// A work that shows the request's dialog and returns its paths: every chosen
// path of an open dialog, the one path of a save or folder dialog. A dialog
// that could not be shown logs why and gives no path.
DialogWork MakeDialogWork(DialogRequest request, LogSink log = WarningLogSink());

// The open dialogs of the preferences window (the Flash renderer program, the
// watermark picture) and of the keymap window (importing a keymap).
DialogRequest RuffleExporterDialogRequest();
// A folder picker titled `title` (the export folders of recipes and review notes).
DialogRequest ChooseFolderDialogRequest(std::string title);
DialogRequest WatermarkImageDialogRequest();
DialogRequest KeymapFileDialogRequest();
