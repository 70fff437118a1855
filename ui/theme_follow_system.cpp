#include "ui/theme_follow_system.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "foundation/debug_log.h"
#include "foundation/owned_threads.h"
#include "foundation/thread_names.h"
#include "platform/desktop_theme.h"
#include "settings/interface_state_appearance.h"
#include "ui/theme_names.h"

namespace {

constexpr double kReadIntervalSeconds = 2.0;

// One reading under way. The reading thread keeps its own reference, so the
// frame that started it may drop it at any time.
struct PendingReading {
    std::atomic<bool> done{false};
    std::atomic<int32_t> reading{kSystemThemeUnknown};
    double started_at = 0.0;
};

struct Following {
    int32_t reading = kSystemThemeUnknown;
    bool has_read = false;
    bool ever_logged = false;
    double last_read = 0.0;
    std::shared_ptr<PendingReading> pending;
    SystemThemeReader reader;
};

Following& State() {
    static Following state;
    return state;
}

void StartReading(Following& state, double now_seconds) {
    auto pending = std::make_shared<PendingReading>();
    pending->started_at = now_seconds;
    state.pending = pending;
    SystemThemeReader reader = state.reader ? state.reader : SystemThemeReader(ReadSystemLightTheme);
    // A reading still running when the player closes is named in the log and left behind.
    StartOwnedThread("qj-theme-read", [pending, reader = std::move(reader)] {
        pending->reading.store(reader());
        pending->done.store(true, std::memory_order_release);
    });
}

void CollectReading(Following& state) {
    const int32_t reading = state.pending->reading.load();
    state.has_read = true;
    state.last_read = state.pending->started_at;
    state.pending.reset();
    // The first reading is logged even when it is "unknown", so that a desktop
    // that never answers still leaves one line saying why the look is dark.
    if (state.ever_logged && reading == state.reading) return;
    state.ever_logged = true;
    state.reading = reading;
    WriteInfoLog(std::string("[Theme] system setting: ") + SystemThemeName(reading) + " -> " +
                 ThemeConfigName(ResolveThemeChoice(kThemeSystem, reading)));
}

}  // namespace

int32_t ReadSystemLightTheme() {
    switch (ReadDesktopColourScheme()) {
        case DesktopColourScheme::Dark: return kSystemThemeDark;
        case DesktopColourScheme::Light: return kSystemThemeLight;
        case DesktopColourScheme::Unknown: break;
    }
    return kSystemThemeUnknown;
}

int32_t SystemThemeReading() { return State().reading; }

bool SystemThemeKnown() { return State().has_read; }

void FollowSystemTheme(double now_seconds) { PollSystemTheme(now_seconds); }

void PollSystemTheme(double now_seconds) {
    Following& state = State();
    if (ChosenThemeId() != kThemeSystem) {
        state.has_read = false;
        state.pending.reset();
        return;
    }
    if (state.pending) {
        if (!state.pending->done.load(std::memory_order_acquire)) return;
        CollectReading(state);
    }
    const bool due = !state.has_read ||
                     (state.reading != kSystemThemeUnknown && now_seconds - state.last_read >= kReadIntervalSeconds);
    if (due) StartReading(state, now_seconds);
}

namespace detail {

void SetSystemThemeReaderForTest(SystemThemeReader reader) { State().reader = std::move(reader); }

void ResetSystemThemeFollowingForTest() {
    WaitForSystemThemeReadingForTest();
    State() = Following{};
}

bool WaitForSystemThemeReadingForTest() {
    const std::shared_ptr<PendingReading> pending = State().pending;
    if (!pending) return false;
    while (!pending->done.load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

}  // namespace detail
