#pragma once
// The presets folder's file work (reading the folder, saving a preset,
// writing an import or a bundle) runs on its own thread, "qj-presets", so a
// folder of many or large files never holds the interface. Work runs one
// job at a time in the order queued; each job that changes the folder reads
// it again, so the list it hands back is the folder as it stands. The
// thread starts when work is queued and ends when it finds the queue empty.
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "colour/colour_presets.h"
#include "platform/worker_pool.h"

struct PresetWorkDone {
    bool list_read = false;
    std::vector<ColorPreset> list;  // the folder after the job, when list_read
    bool ok = true;
    std::string message;  // what the job did, for the user; empty: nothing to say
};
using PresetWork = std::function<PresetWorkDone()>;

// The jobs. Each reads the folder again after it wrote.
PresetWork ReadPresetsFolderWork(const std::string& folder);
PresetWork SavePresetWork(const std::string& folder, ColorPreset preset);
// Names the incoming presets against the folder as it is read at that
// moment, so an import never writes over a kept preset.
PresetWork ImportPresetsWork(const std::string& folder, std::vector<ColorPreset> incoming, std::string read_error);
PresetWork ExportPresetsWork(const std::string& path, std::vector<ColorPreset> presets);

class ColorPresetWorker {
public:
    // `wake` runs on the worker after each job.
    explicit ColorPresetWorker(std::function<void()> wake = nullptr)
        : worker_({.thread_name = "qj-presets", .wake = std::move(wake)}) {}
    // Waits for the job that runs, however long it takes.
    ~ColorPresetWorker() = default;
    ColorPresetWorker(const ColorPresetWorker&) = delete;
    ColorPresetWorker& operator=(const ColorPresetWorker&) = delete;

    // False (nothing queued) once the worker was stopped.
    bool Queue(PresetWork work);
    // Nothing queued and nothing running; every result is then waiting in TakeDone.
    bool Idle() const { return worker_.Busy() == 0; }
    // Waits up to `wait` for Idle.
    bool WaitIdle(std::chrono::milliseconds wait) const { return worker_.WaitIdle(wait); }
    std::vector<PresetWorkDone> TakeDone();
    // Drops queued work and lets the running job end within `deadline_ms`;
    // true when the thread ended and was joined. A thread still busy then is
    // kept (never detached) and joined by the destructor.
    bool Stop(int32_t deadline_ms) { return worker_.Close(std::chrono::milliseconds(deadline_ms)); }

private:
    std::mutex mutex_;
    std::vector<PresetWorkDone> done_;
    WorkerPool worker_;  // last: its thread is joined before done_ goes
};
