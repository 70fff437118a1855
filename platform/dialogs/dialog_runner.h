#pragma once
// The player's one way to show a file chooser: a dialog request goes to a
// DialogRunner, which blocks until the person answers. The real runner starts
// zenity; tests hand the service a scripted runner. Callers run it on a thread
// of their own, never on the render thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_dialogs.h"

enum class DialogKind { OpenFile, SaveFile, ChooseFolder };

// One dialog to show: single selection, no start folder.
struct DialogRequest {
    DialogKind kind = DialogKind::OpenFile;
    std::string title;                      // UTF-8, also the dialog window's text
    std::vector<FileDialogFilter> filters;  // in order, the first selected; unused for folders
    bool multiple = false;                  // an open-file dialog lets several files be picked
    std::string proposed_path;              // a save dialog's proposed file; empty for none
    // The X11 window an open or save dialog stays above; 0 leaves it to the
    // window manager (the active window). Folder dialogs never take one.
    std::uintptr_t owner_window = 0;
};

// What became of one dialog.
struct DialogAnswer {
    bool ok = false;                 // the dialog ran; false: `error` says why it could not
    std::vector<std::string> paths;  // the chosen paths; empty when the person cancelled
    std::string error;               // a sentence saying what failed; empty when ok
};

class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    // Shows the dialog and waits for its answer. Once Stop was called it
    // answers at once with an error.
    virtual DialogAnswer Run(const DialogRequest& request) = 0;
    // Any thread: ends the dialog that is showing (the whole process group of
    // the dialog program) and refuses every later one, so that a thread
    // waiting in Run returns and can be joined at quit.
    virtual void Stop() = 0;
};

// The zenity runner. When zenity is not on PATH, Run answers with a
// "No dialog program" error.
std::unique_ptr<DialogRunner> MakeZenityDialogRunner();

// zenity's argument vector for the request (without the program itself). The
// answer separator is a newline, so names holding "|" come back whole.
std::vector<std::string> ZenityDialogArguments(const DialogRequest& request);

// The chosen paths of zenity's standard output: one per line, empty lines and
// the final newline dropped.
std::vector<std::string> ParseZenityAnswer(const std::string& output);
