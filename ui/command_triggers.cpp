#include "ui/command_triggers.h"

#include <array>

#include <imgui.h>

#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"

namespace {

// One slot per command: the interface frame in which it fires; -1 for none.
std::array<int64_t, kLastCommandId + 1>& TriggerSlots() {
    static std::array<int64_t, kLastCommandId + 1> slots = [] {
        std::array<int64_t, kLastCommandId + 1> empty{};
        empty.fill(-1);
        return empty;
    }();
    DOVRANE_MAIN_THREAD_STATIC(slots);
    return slots;
}

bool IsCommandId(int32_t command) { return command >= 0 && command <= kLastCommandId; }

}  // namespace

void PressCommandAt(int32_t command, int64_t frame) {
    if (IsCommandId(command)) TriggerSlots()[static_cast<size_t>(command)] = frame;
}

void PressCommand(int32_t command) {
    const int64_t frame = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0;
    PressCommandAt(command, frame + 1);
    // An idle player draws no frame until something happens: the press is something.
    RequestAnimation("command");
}

bool CommandTriggeredIn(int32_t command, int64_t frame) {
    return IsCommandId(command) && TriggerSlots()[static_cast<size_t>(command)] == frame;
}
