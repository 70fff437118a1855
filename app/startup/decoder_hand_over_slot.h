#pragma once
// The decoder hand-over slot: the main loop helpers park an opened decoder
// here under its clip key so that the next reader of the same clip can take
// it over instead of opening the file again.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct DecoderHandOverSlot {
    std::mutex mutex;
    std::string key;              // ClipPathKey of the clip the object belongs to
    std::shared_ptr<void> object; // empty while nothing is parked
};

// The process's one slot.
DecoderHandOverSlot& DecoderHandOverSlotNow();

// The key while the slot holds an object, read under its mutex; nullopt when
// it is empty. Installed at start as the readers' hand-over look-up
// (SequenceRowHooks::hand_over_key).
std::optional<std::string> HeldHandOverKey();
