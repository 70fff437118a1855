#pragma once
// Native file dialogs off the render thread. One dialog at a time runs on the
// thread "qj-dialog"; the interface keeps drawing while the person chooses,
// and the chosen paths are handed to a completion that runs on the main
// thread in the next interface frame after the dialog closed.
//
// The dialog is zenity's own window, a separate process: there is no owner
// window to make and no window of it that this process could find and raise,
// so the owner is kept only as plain state (the player's window handle) and a
// request to bring the dialog to the front is only counted.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/debug_log.h"
#include "platform/dialogs/dialog_runner.h"

using DialogPaths = std::vector<std::string>;
// Runs on the dialog thread: shows one dialog through the runner with the
// title it was started with, waits, and returns the chosen paths.
using DialogWork = std::function<DialogPaths(DialogRunner& runner)>;
// Runs on the main thread with the chosen paths (empty when cancelled).
using DialogCompletion = std::function<void(const DialogPaths& paths)>;

// What the automation snapshot shows of the service.
struct NativeDialogSnapshot {
    bool open = false;
    std::string title;
    std::int32_t started = 0;
    std::int32_t ended = 0;
    bool veil = false;        // the veil was drawn in one of the last three interface frames
    std::uint64_t owner = 0;  // the player's window handle as a number
    std::int32_t raised = 0;  // requests to bring the dialog to the front
};

class NativeDialogService {
public:
    // `log` takes every line when given; without it each line goes to the
    // debug log at its own level.
    explicit NativeDialogService(std::shared_ptr<DialogRunner> runner, LogSink log = {});
    ~NativeDialogService();
    NativeDialogService(const NativeDialogService&) = delete;
    NativeDialogService& operator=(const NativeDialogService&) = delete;

    // Main thread. False when another dialog is open: the request is logged,
    // the open dialog asked to come to the front, and neither callable runs.
    bool Start(const std::string& title, DialogWork work, DialogCompletion completion);
    bool IsOpen() const;
    // The open dialog's title, "" when none is open.
    std::string Title() const;
    // Main thread: when the open dialog has finished, runs its completion
    // with its paths (also when empty) and returns true.
    bool TakeFinished();
    void BringToFront();
    // The main window's close request: true when it is refused because a
    // dialog is open. Only the first request per dialog is refused, so a
    // dialog that never answers cannot keep the player from closing.
    bool RefuseClose();
    // The interface frame in which the veil was drawn.
    void MarkVeilDrawn(int frame);
    NativeDialogSnapshot Snapshot(int current_frame) const;
    // The player's window, null until it is shown, and its X11 window, which
    // open and save dialogs stay above.
    void SetPlayerWindow(void* handle, std::uintptr_t native_window = 0);
    void* PlayerWindow() const;
    // Quit: ends the showing dialog's process group, then joins its thread.
    // A completion not yet run is dropped. Later starts are refused.
    void Stop();

private:
    void RunDialogThread(DialogWork work, std::string title);
    void Log(void (*write)(const std::string& line), const std::string& line) const;

    std::shared_ptr<DialogRunner> runner_;
    LogSink log_;
    mutable std::mutex mutex_;
    std::thread thread_;  // main thread only
    bool open_ = false;
    bool finished_ = false;
    bool stopped_ = false;
    bool close_refused_ = false;
    std::string title_;
    DialogPaths results_;
    DialogCompletion completion_;
    std::int32_t started_ = 0;
    std::int32_t ended_ = 0;
    std::int32_t raised_ = 0;
    int veil_frame_ = -1;
    void* player_window_ = nullptr;
    std::uintptr_t native_window_ = 0;
};

// The X11 window that owns the dialogs of this thread: the player's window
// on the dialog thread while a dialog runs, else 0.
std::uintptr_t CurrentDialogOwner();

// The process's service, made on first use with the zenity runner.
NativeDialogService& NativeDialogServiceInstance();

// The process-wide entry points (main thread unless noted).
bool StartDialogOffRenderThread(const std::string& title, DialogWork work, DialogCompletion completion);
// Once per frame after all panels, before the interface is rendered:
// delivers a finished dialog and draws the veil.
void DrawNativeDialogVeil();
void DrawNativeDialogVeil(NativeDialogService& service);
// At quit, before the window is destroyed.
void StopNativeDialogs();
