/*
 * Carries a clip's picked layer across row switches and into the saved session. A switch stores
 * the layer being left in chosen_layers, and returning to that row moves it to restored_layers,
 * where it waits until DecideChosenLayer can match its name against the clip's live layers. An
 * empty name means no layer throughout, which also covers the first layer.
 */
#include "platform/main_thread.h"
#include "settings/session_layer_memory.h"

namespace {

constexpr std::size_t kMaxLayerNameBytes = 255;

std::string NonEmptyEntry(const std::map<std::string, std::string>& layers, const std::string& path) {
    const auto found = layers.find(path);
    return found == layers.end() ? std::string() : found->second;
}

}  // namespace

std::string SessionLayerMemory::LayerToSave(const std::string& media_path, bool is_current_row,
                                            const std::vector<std::string>& layer_names, int chosen_index,
                                            bool is_video) const {
    if (is_current_row) {
        if (media_path.empty() || is_video) return {};
        // A waiting layer wins over the screen, which may still show the first layer; the one
        // picked there is saved only once the waiting entry is gone, as after ForgetRestored.
        std::string restored = NonEmptyEntry(restored_layers, media_path);
        return restored.empty() ? LayerNameAt(layer_names, chosen_index) : restored;
    }
    std::string restored = NonEmptyEntry(restored_layers, media_path);
    return restored.empty() ? NonEmptyEntry(chosen_layers, media_path) : restored;
}

void SessionLayerMemory::RememberOnSwitch(const std::string& old_path, bool old_is_video,
                                          const std::vector<std::string>& layer_names, int chosen_index,
                                          const std::string& new_path) {
    // The old row is stored before the new one is looked up, so a switch to the same path finds
    // the layer just chosen.
    if (!old_path.empty()) {
        const std::string name = old_is_video ? std::string() : LayerNameAt(layer_names, chosen_index);
        if (name.empty()) {
            chosen_layers.erase(old_path);
        } else {
            chosen_layers[old_path] = name;
        }
    }
    if (new_path.empty()) return;
    const auto chosen = chosen_layers.find(new_path);
    if (chosen == chosen_layers.end()) return;
    // emplace keeps a layer that already waits; the choice is erased either way.
    restored_layers.emplace(new_path, chosen->second);
    chosen_layers.erase(chosen);
}

std::string SessionLayerMemory::RestoredFor(const std::string& path) const {
    return NonEmptyEntry(restored_layers, path);
}

int32_t IndexOfText(const std::vector<std::string>& list, const std::string& text) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == text) return static_cast<int32_t>(i);
    return -1;
}

ChosenLayerOutcome DecideChosenLayer(const std::string& layer, int32_t shown_layer,
                                     const std::vector<std::string>* record_names,
                                     const std::vector<std::string>& live_names) {
    if (layer.empty() || shown_layer != 0) return {};
    // Tested before the live list, so a layer the record lacks ends the wait. With "depth" in the
    // record, live names {"rgb"} give Wait and {"rgb", "depth"} give Found with 1.
    if (record_names != nullptr && IndexOfText(*record_names, layer) < 0) return {};
    const int32_t index = IndexOfText(live_names, layer);
    if (index < 0) return {ChosenLayerStep::Wait, -1};
    return {ChosenLayerStep::Found, index};
}

void SessionLayerMemory::Clear() {
    restored_layers.clear();
    chosen_layers.clear();
}

SessionLayerMemory& SessionLayers() {
    static SessionLayerMemory memory;
    DOVRANE_MAIN_THREAD_STATIC(memory);
    return memory;
}

std::string LayerNameAt(const std::vector<std::string>& layer_names, int index) {
    if (index <= 0 || static_cast<std::size_t>(index) >= layer_names.size()) return {};
    const std::string& name = layer_names[static_cast<std::size_t>(index)];
    return name.size() <= kMaxLayerNameBytes ? name : std::string();
}
