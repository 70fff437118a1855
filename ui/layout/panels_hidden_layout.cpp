/*
 * Keeps the user's layout as text while the panels are hidden and loads it back when they return.
 * Track compares this frame with the last: going hidden captures the text, coming back runs
 * Restore, and each call also takes the pending layout. RequestReset drops the text and leaves a
 * mark that Restore turns into a request for the factory layout. The free functions read the same
 * record, so what is saved follows the kept text and not the screen.
 */
#include "ui/layout/panels_hidden_layout.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "foundation/debug_log.h"
#include "platform/main_thread.h"
#include "ui/layout/layout_text.h"
#include "ui/layout/saved_views.h"

namespace {

// Clearing first removes the settings of windows that the new text does not mention; an empty text
// therefore just leaves the layout cleared.
void LoadLayoutInPlace(const std::string& text) {
    ImGui::ClearIniSettings();
    if (!text.empty()) ImGui::LoadIniSettingsFromMemory(text.c_str(), text.size());
    ImGui::MarkIniSettingsDirty();
}

std::string WithCurrentViews(const std::string& text) {
    const std::string views = saved_layout::LoadViews();
    return views.empty() ? text : ReplaceViewsSection(text, views);
}

}  // namespace

bool LayoutStash::Track(uint8_t& previous, bool hidden_now, bool rebuild_pending) {
    const bool was = previous != 0;
    previous = hidden_now ? 1 : 0;
    if (was == hidden_now) {
        ApplyPendingLayout();
        return false;
    }
    if (hidden_now) {
        if (!held_) {
            // The capture comes before ApplyPendingLayout, so a waiting layout replaces this text
            // and is not loaded over the hidden arrangement.
            kept_text_ = CurrentLayoutIniText();
            held_ = true;
            discard_ = false;
            WriteInfoLog("[Window] layout kept aside while in full screen");
        }
        if (rebuild_pending) RequestReset();
        ApplyPendingLayout();
        return false;
    }
    const bool factory = Restore();
    ApplyPendingLayout();
    return factory;
}

bool LayoutStash::Restore() {
    if (!held_) return false;
    const std::string text = std::move(kept_text_);
    const bool reset = discard_;
    kept_text_.clear();
    held_ = false;
    discard_ = false;
    if (reset || text.empty()) {
        WriteInfoLog("[Window] full screen left: the factory layout is built");
        return true;
    }
    LoadLayoutInPlace(WithCurrentViews(text));
    WriteInfoLog("[Window] full screen left: the kept layout is back");
    return false;
}

void LayoutStash::RequestReset() {
    if (!held_) return;
    kept_text_.clear();
    discard_ = true;
}

bool LayoutStash::ApplyPendingLayout() {
    std::string& slot = PendingLayoutText();
    if (slot.empty()) return false;
    std::string text = std::move(slot);
    // A moved-from string has no guaranteed content; clearing the slot makes sure a pending text
    // is applied only once.
    slot.clear();
    if (!held_) {
        LoadLayoutInPlace(text);
        return true;
    }
    saved_layout::SavedViews views;
    if (saved_layout::ParseViewsSection(text, views)) saved_layout::ApplyViews(views);
    if (held_) {
        kept_text_ = std::move(text);
        discard_ = false;
    }
    return true;
}

LayoutStash& TheLayoutStash() {
    static LayoutStash stash;
    DOVRANE_MAIN_THREAD_STATIC(stash);
    return stash;
}

std::string LayoutIniTextForView(const LayoutStash& stash) {
    if (!stash.held()) return CurrentLayoutIniText();
    return WithCurrentViews(stash.kept_text());
}

bool LayoutSavingHeld(const LayoutStash& stash) { return stash.held(); }

std::optional<std::string> LayoutTextAtClose(const LayoutStash& stash) {
    if (!stash.held()) return CurrentLayoutIniText();
    if (stash.discard() || stash.kept_text().empty()) return std::nullopt;
    return LayoutIniTextForView(stash);
}
