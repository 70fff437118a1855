/*
 * Answers small questions for the interface: which name to show for the local person, whether a
 * layout file is usable, and where a wrapped step lands. The name reader is shared by the whole
 * process behind a mutex, while the other helpers work from their arguments alone.
 */
#include "foundation/interface_helpers.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "foundation/text.h"
#include "platform/main_thread.h"
#include "platform/user_name.h"

namespace {

struct DisplayNameSource {
    std::mutex mutex;
    std::function<std::string()> reader;
};

// The object is never deleted, so the mutex and reader stay usable while other statics are
// destroyed at exit.
DisplayNameSource& DisplayNameSourceOfProcess() {
    static DisplayNameSource* const source = new DisplayNameSource();
    DOVRANE_MAIN_THREAD_STATIC(source);
    return *source;
}

std::string LocalDisplayName() {
    DisplayNameSource& source = DisplayNameSourceOfProcess();
    std::function<std::string()> reader;
    {
        // The reader is copied under the lock and called after it is released, so a slow reader
        // holds up nobody and one that sets a new reader does not deadlock.
        std::lock_guard<std::mutex> lock(source.mutex);
        reader = source.reader;
    }
    return reader ? reader() : std::string();
}

}  // namespace

void SetLocalDisplayNameReader(std::function<std::string()> reader) {
    DisplayNameSource& source = DisplayNameSourceOfProcess();
    std::lock_guard<std::mutex> lock(source.mutex);
    source.reader = std::move(reader);
}

std::string PickLocalUserName(std::string_view display_name, std::string_view system_user_name) {
    if (!display_name.empty()) return std::string(display_name);
    // The system's name need not be UTF-8, yet it ends up in exported texts.
    if (!system_user_name.empty()) return SanitizeUtf8(system_user_name);
    return "User";
}

std::string LocalUserName() {
    const std::string display_name = LocalDisplayName();
    if (!display_name.empty()) return display_name;
    // The display name is known to be empty here, so the system's name is asked for only when it
    // is needed.
    return PickLocalUserName({}, OsUserName());
}

bool LayoutFileMissingOrEmpty(bool exists, uint64_t size_bytes) { return !exists || size_bytes == 0; }

int32_t StepWrappedIndex(int32_t position, int32_t step, int32_t count) {
    if (count <= 0) return 0;
    // 64-bit arithmetic: count + remainder and -step may not fit 32 bits.
    const int64_t cycle = count;
    // The remainder of a negative number is negative or 0 in C++, so one cycle is added: position
    // -1 of 5 gives 5 - 1 = 4.
    const int64_t brought_in = (cycle + position % cycle) % cycle;
    const int64_t move = step;
    // With a count of 3 a step of 4 is over the limit and does not move, while a step of 3 goes
    // once round to the same position.
    if (move >= 1 && move <= std::min<int64_t>(cycle, 5)) return static_cast<int32_t>((brought_in + move) % cycle);
    if (move <= -1 && -move <= std::min<int64_t>(cycle, 2)) {
        // From position 0 of 5, a step of -2 gives 5 - 2 = 3.
        return static_cast<int32_t>((cycle + (brought_in + move) % cycle) % cycle);
    }
    return static_cast<int32_t>(brought_in);
}
