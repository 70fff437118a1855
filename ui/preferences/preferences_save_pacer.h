#pragma once
// How often the settings file is written while a setting is edited: a drag
// or typing changes a setting every frame, and each change is applied at once,
// but the file is written at most every half second, and once more when the
// editing ends so that the last change is never lost.
struct PreferencesSavePacer {
    double last_write = -1e9;
    bool pending = false;

    // A change at `now`: true when the file is to be written now.
    bool Changed(double now) {
        pending = true;
        return Due(now);
    }
    // Each frame: true when a held change is now due.
    bool Due(double now) {
        if (!pending || now - last_write < kMinimumGap) return false;
        pending = false;
        last_write = now;
        return true;
    }
    // The window closes (or the player does): true when a change is still held.
    bool Flush(double now) {
        if (!pending) return false;
        pending = false;
        last_write = now;
        return true;
    }

    static constexpr double kMinimumGap = 0.5;
};
