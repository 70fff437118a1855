#pragma once
// Keeps the player's window from closing under an open dialog: the first
// close request made while a dialog is open is refused.
struct GLFWwindow;

// Start-up, once the main window exists: it becomes the dialogs' owner.
void SetNativeDialogPlayerWindow(GLFWwindow* window);

// Main thread: whether a close asked for now is refused, the first one made
// while a dialog is open (the dialog comes to the front instead). The
// window's close callback and the title bar's close button both ask it.
bool CloseRefusedForOpenDialog();

// Main thread, before each dialog starts: installs the close callback on the
// player's window once per process, keeping the one it replaces for chaining.
// The window cannot be disabled through GLFW; the veil's modal popup keeps
// the interface from taking clicks instead.
void InstallNativeDialogHooks();
