#pragma once
// The user's layout while the panels are hidden: in full screen the panels
// are rearranged for the picture, and that temporary arrangement must never
// be saved over the user's layout. The record keeps the layout text from
// before, stops the layout file from being rewritten meanwhile, and gives the
// kept layout back when the panels return, with the views (panels shown,
// copies) as they are then. Main thread, with an interface context.
#include <cstdint>
#include <optional>
#include <string>

class LayoutStash {
public:
    // Once per frame before the panels: `hidden_now` is whether the panels are
    // hidden (full screen); `previous` the byte that remembers the last
    // frame's value. Applies a waiting layout. True when the factory layout
    // must be built (the hold ended after a reset).
    bool Track(uint8_t& previous, bool hidden_now, bool rebuild_pending);
    // Ends the hold: the kept layout is loaded again with the current views;
    // true when a reset was asked for meanwhile, so the factory layout is due.
    bool Restore();
    // "Reset Layout" while held: drop the kept text, build the factory
    // layout on leaving. Nothing when none is held.
    void RequestReset();
    // Takes the pending layout: while held, its views apply at once and its
    // text replaces the kept one; otherwise it is loaded. False when none.
    bool ApplyPendingLayout();

    bool held() const { return held_; }
    bool discard() const { return discard_; }
    const std::string& kept_text() const { return kept_text_; }

private:
    std::string kept_text_;
    bool held_ = false;
    bool discard_ = false;
};

// The player's one record.
LayoutStash& TheLayoutStash();

// The text that stands for the user's layout: while a layout is held, the
// kept text with the current views section in place of its own; otherwise
// the interface's layout now.
std::string LayoutIniTextForView(const LayoutStash& stash);

// Whether the interface's own layout saving is held (a layout is held).
bool LayoutSavingHeld(const LayoutStash& stash);

// What the close writes to the layout file: the user's layout, or nothing
// while the hold ends in a reset (Reset Layout already removed the file) or
// an empty text.
std::optional<std::string> LayoutTextAtClose(const LayoutStash& stash);
