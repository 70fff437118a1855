#include "colour/colour_preset_worker.h"

#include <nlohmann/json.hpp>

#include "platform/threads.h"

namespace {

PresetWorkDone FolderAsRead(const std::string& folder, bool ok, std::string message) {
    PresetWorkDone done;
    done.list_read = true;
    done.list = ReadColorPresetsFolder(folder);
    done.ok = ok;
    done.message = std::move(message);
    return done;
}

}  // namespace

PresetWork ReadPresetsFolderWork(const std::string& folder) {
    return [folder] { return FolderAsRead(folder, true, {}); };
}

PresetWork SavePresetWork(const std::string& folder, ColorPreset preset) {
    return [folder, preset = std::move(preset)] {
        std::string error;
        const bool ok = SaveColorPresetFile(folder, preset, error);
        return FolderAsRead(folder, ok, ok ? "Preset saved: " + preset.name : "Preset not saved: " + error);
    };
}

PresetWork ImportPresetsWork(const std::string& folder, std::vector<ColorPreset> incoming, std::string read_error) {
    return [folder, incoming = std::move(incoming), error = std::move(read_error)]() mutable {
        int32_t saved = 0;
        // Never over a kept preset: each takes a free name and a free file.
        for (const ColorPreset& preset : NameImportedPresets(ReadColorPresetsFolder(folder), incoming)) {
            std::string failure;
            if (SaveColorPresetFile(folder, preset, failure)) ++saved;
            else error = failure;
        }
        return FolderAsRead(folder, saved > 0,
                            saved > 0 ? "Presets imported: " + std::to_string(saved) : "No preset imported: " + error);
    };
}

PresetWork ExportPresetsWork(const std::string& path, std::vector<ColorPreset> presets) {
    return [path, presets = std::move(presets)] {
        PresetWorkDone done;
        std::string error;
        done.ok = WriteJsonFileAtomically(path, WriteColorPresetBundle(presets), error);
        done.message = done.ok ? "Presets exported: " + std::to_string(presets.size()) : "Presets not exported: " + error;
        return done;
    };
}

ColorPresetWorker::~ColorPresetWorker() {
    std::unique_lock<std::mutex> lock(mutex_);
    stopped_ = true;
    queue_.clear();
    std::thread thread = std::move(thread_);
    lock.unlock();
    if (thread.joinable()) thread.join();
}

bool ColorPresetWorker::Queue(PresetWork work) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopped_) return false;
    queue_.push_back(std::move(work));
    if (running_) return true;
    running_ = true;
    // The last thread found the queue empty and is ending; it is joined
    // before the next one starts.
    std::thread previous = std::move(thread_);
    lock.unlock();
    if (previous.joinable()) previous.join();
    std::thread next([this] { Run(); });
    lock.lock();
    thread_ = std::move(next);
    return true;
}

bool ColorPresetWorker::Idle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !running_;
}

bool ColorPresetWorker::WaitIdle(std::chrono::milliseconds wait) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return idle_.wait_for(lock, wait, [this] { return !running_; });
}

std::vector<PresetWorkDone> ColorPresetWorker::TakeDone() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<PresetWorkDone> taken;
    taken.swap(done_);
    return taken;
}

bool ColorPresetWorker::Stop(int32_t deadline_ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    stopped_ = true;
    queue_.clear();
    if (!idle_.wait_for(lock, std::chrono::milliseconds(deadline_ms), [this] { return !running_; })) return false;
    std::thread thread = std::move(thread_);
    lock.unlock();
    if (thread.joinable()) thread.join();
    return true;
}

void ColorPresetWorker::Run() {
    SetCurrentThreadName("qj-presets");
    std::unique_lock<std::mutex> lock(mutex_);
    while (!queue_.empty()) {
        PresetWork work = std::move(queue_.front());
        queue_.erase(queue_.begin());
        lock.unlock();
        PresetWorkDone done = work();
        lock.lock();
        done_.push_back(std::move(done));
        if (queue_.empty()) break;
        lock.unlock();
        if (wake_) wake_();
        lock.lock();
    }
    running_ = false;
    idle_.notify_all();
    lock.unlock();
    // Only the wake is touched after the worker is idle: a new thread may start now.
    if (wake_) wake_();
}
