/*
 * Builds the preset jobs as closures that own their arguments, and carries their results from the
 * worker thread to whoever asks. Queue wraps a job so that its result is appended to done_ under
 * the mutex; TakeDone empties that list under the same mutex. The folder jobs end in FolderAsRead,
 * while an export leaves list_read false because it changes no list.
 */
#include "colour/colour_preset_worker.h"

#include <nlohmann/json.hpp>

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
        // `error` starts as the reason the import file gave when it was read, so an import with
        // nothing to save still says why; a failed save replaces it.
        int32_t saved = 0;
        // Never over a kept preset: each takes a free name and a free file.
        for (const ColorPreset& preset : NameImportedPresets(ReadColorPresetsFolder(folder), incoming)) {
            std::string failure;
            if (SaveColorPresetFile(folder, preset, failure)) ++saved;
            else
                error = failure;
        }
        // One saved preset is enough for success, and the message counts only the saved ones.
        return FolderAsRead(folder, saved > 0,
                            saved > 0 ? "Presets imported: " + std::to_string(saved) : "No preset imported: " + error);
    };
}

PresetWork ExportPresetsWork(const std::string& path, std::vector<ColorPreset> presets) {
    return [path, presets = std::move(presets)] {
        PresetWorkDone done;
        std::string error;
        done.ok = WriteJsonFileAtomically(path, WriteColorPresetBundle(presets), error);
        done.message =
            done.ok ? "Presets exported: " + std::to_string(presets.size()) : "Presets not exported: " + error;
        return done;
    };
}

bool ColorPresetWorker::Queue(PresetWork work) {
    return worker_.Queue([this, work = std::move(work)] {
        // The job runs before the lock is taken, so TakeDone never waits on file work.
        PresetWorkDone done = work();
        std::lock_guard<std::mutex> lock(mutex_);
        done_.push_back(std::move(done));
    });
}

std::vector<PresetWorkDone> ColorPresetWorker::TakeDone() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<PresetWorkDone> taken;
    taken.swap(done_);
    return taken;
}
