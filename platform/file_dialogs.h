#pragma once
// The desktop's file and folder choosers. Linux has no system chooser call, so
// the dialog is zenity's: it runs as a child process started from an argument
// vector (never a shell string) and prints the chosen path on its standard
// output. Every call blocks until the user answers, so it belongs on a thread
// of its own, never on the render thread.
#include <string>
#include <vector>

// One entry of the chooser's type list: a label and the blank-separated
// patterns it shows ("*.png *.jpg").
struct FileDialogFilter {
    std::string label;
    std::string patterns;
};

// What became of one dialog.
struct FileDialogResult {
    bool ok = false;    // the dialog ran; false: `error` says why it could not
    std::string path;   // the chosen file or folder; empty when the user cancelled
    std::string error;  // a sentence saying what failed; empty when ok
};

// Asks for one existing file, offering the filters in their order (the first
// is selected). No start folder: the chooser opens where it likes.
FileDialogResult OpenFileDialog(const std::string& title, const std::vector<FileDialogFilter>& filters);

// Asks for one existing folder.
FileDialogResult ChooseFolderDialog(const std::string& title);

// zenity's form of a filter: "Label | *.a *.b", each extension matched in
// either letter case ("*.[aA] *.[bB]").
std::string ZenityFileFilterText(const FileDialogFilter& filter);
