/*
 * Keeps the user's layout text aside while full screen rearranges the panels, and loads it back
 * afterwards. Track drives this once per frame by comparing the mode with the last one: entering
 * captures the text, leaving calls Restore, and each path also takes a waiting layout. While
 * active, resets and loaded layouts change the kept text rather than the panel arrangement on
 * screen. The free functions choose between kept and live text for saving.
 */
#include "ui/layout/layout_stash.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "foundation/debug_log.h"
#include "ui/layout/layout_text.h"
#include "ui/layout/saved_views.h"

namespace {

void LoadLayoutInPlace(const std::string& text) {
    // Clearing first keeps windows that the new text does not mention from holding their old
    // settings. Marking the settings dirty afterwards lets the loaded layout reach the file by the
    // normal save.
    ImGui::ClearIniSettings();
    if (!text.empty()) ImGui::LoadIniSettingsFromMemory(text.c_str(), text.size());
    ImGui::MarkIniSettingsDirty();
}

std::string WithCurrentViews(const std::string& text) {
    const std::string views = saved_layout::LoadViews();
    return views.empty() ? text : ReplaceViewsSection(text, views);
}

}  // namespace

bool LayoutStash::Track(uint8_t& previous_mode, bool mode, bool default_requested) {
    const bool was = previous_mode != 0;
    previous_mode = mode ? 1 : 0;
    if (was == mode) {
        ApplyPendingLayout();
        return false;
    }
    if (mode) {
        if (!active_) {
            // Must run before the panels are rearranged for full screen, or the temporary
            // arrangement would be kept as the user's.
            kept_text_ = CurrentLayoutIniText();
            active_ = true;
            reset_requested_ = false;
            WriteDebugLog("[Window] layout kept aside while in full screen");
        }
        // Follows the capture because RequestReset does nothing while inactive. A layout waiting
        // in the same frame is applied next and cancels this reset.
        if (default_requested) RequestReset();
        ApplyPendingLayout();
        return false;
    }
    const bool factory = Restore();
    // Restore has ended the stash, so a waiting layout is now loaded into the interface instead of
    // replacing the kept text.
    ApplyPendingLayout();
    return factory;
}

bool LayoutStash::Restore() {
    if (!active_) return false;
    const std::string text = std::move(kept_text_);
    const bool reset = reset_requested_;
    kept_text_.clear();
    active_ = false;
    reset_requested_ = false;
    if (reset || text.empty()) {
        WriteDebugLog("[Window] full screen left: the factory layout is built");
        return true;
    }
    LoadLayoutInPlace(WithCurrentViews(text));
    WriteDebugLog("[Window] full screen left: the kept layout is back");
    return false;
}

void LayoutStash::RequestReset() {
    if (!active_) return;
    kept_text_.clear();
    reset_requested_ = true;
}

bool LayoutStash::ApplyPendingLayout() {
    std::string& slot = PendingLayoutText();
    if (slot.empty()) return false;
    // The slot is emptied before use, so each waiting layout is applied once.
    std::string text = std::move(slot);
    slot.clear();
    if (!active_) {
        LoadLayoutInPlace(text);
        return true;
    }
    saved_layout::SavedViews views;
    if (saved_layout::ParseViewsSection(text, views)) saved_layout::ApplyViews(views);
    if (active_) {
        kept_text_ = std::move(text);
        // A layout loaded after a reset request takes its place: leaving full screen then restores
        // this text.
        reset_requested_ = false;
    }
    return true;
}

LayoutStash& InterfaceLayoutStash() {
    static LayoutStash stash;
    return stash;
}

std::string LayoutIniTextForView(const LayoutStash& stash) {
    if (!stash.active()) return CurrentLayoutIniText();
    return WithCurrentViews(stash.kept_text());
}

bool LayoutSavingHeld(const LayoutStash& stash) { return stash.active(); }

std::optional<std::string> LayoutTextAtClose(const LayoutStash& stash) {
    if (!stash.active()) return CurrentLayoutIniText();
    // No value tells the caller to write nothing; an empty string would instead overwrite the file
    // with nothing.
    if (stash.reset_requested() || stash.kept_text().empty()) return std::nullopt;
    return LayoutIniTextForView(stash);
}
