#pragma once
// The layout stash: while the window is in full screen the panels are
// rearranged for the picture, and that temporary arrangement must never be
// saved over the user's layout. The stash keeps the layout text from before
// full screen, stops the layout file from being rewritten meanwhile, and
// gives the kept layout back on leaving, with the views (panels shown,
// copies) as they are then. Main thread, with an interface context.
#include <cstdint>
#include <optional>
#include <string>

class LayoutStash {
public:
    // Once per frame before the panels: `mode` is whether the layout is held
    // (full screen); `previous_mode` the byte that remembers the last frame's
    // mode. Applies a waiting layout. True when the factory layout must be
    // built (the stash ended after a reset).
    bool Track(uint8_t& previous_mode, bool mode, bool default_requested);
    // Ends the stash: the kept layout is loaded again with the current views;
    // true when a reset was asked for meanwhile, so the factory layout is due.
    bool Restore();
    // "Reset Layout" while active: drop the kept text, build the factory
    // layout on leaving. Nothing when inactive.
    void RequestReset();
    // Takes the pending layout: while active, its views apply at once and its
    // text replaces the kept one; otherwise it is loaded. False when none.
    bool ApplyPendingLayout();

    bool active() const { return active_; }
    bool reset_requested() const { return reset_requested_; }
    const std::string& kept_text() const { return kept_text_; }

private:
    std::string kept_text_;
    bool active_ = false;
    bool reset_requested_ = false;
};

// The player's one stash.
LayoutStash& InterfaceLayoutStash();

// The text that stands for the user's layout: while the stash is active, the
// kept text with the current views section in place of its own; otherwise
// the interface's layout now.
std::string LayoutIniTextForView(const LayoutStash& stash);

// Whether the interface's own layout saving is held (the stash is active).
bool LayoutSavingHeld(const LayoutStash& stash);

// What the close writes to the layout file: the user's layout, or nothing
// while the stash holds a reset (Reset Layout already removed the file) or
// an empty text.
std::optional<std::string> LayoutTextAtClose(const LayoutStash& stash);
