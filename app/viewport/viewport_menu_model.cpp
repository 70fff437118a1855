/*
 * Turns a snapshot of the player into the viewport menu's tree of entries, and picks the wording
 * of the mode banners. BuildViewportMenu writes the top level through a ViewportMenuWriter, while
 * each submenu function fills the children of its own entry with another writer and returns it to
 * be moved in. An entry carries an action and often an index, which the code that carries out the
 * choice reads back, so both sides must agree on the numbering. Nothing is drawn and no player
 * state is changed here.
 */
#include "app/viewport/viewport_menu_model.h"

#include "review/annotations/paint_settings.h"
#include "ui/shell/playback_toolbar.h"
#include "ui/toolkit/not_built.h"

namespace {

// These numbers only look up the key label shown beside an entry or in the banner. What an entry
// does is set by its action, so a wrong number here would show the wrong keys but still run the
// right command.
constexpr int32_t kViewportMenuPlayPause = 0;
constexpr int32_t kViewportMenuNextFrame = 1;
constexpr int32_t kViewportMenuPreviousFrame = 2;
constexpr int32_t kViewportMenuFullScreen = 5;
constexpr int32_t kViewportMenuTimeline = 6;
constexpr int32_t kViewportMenuMediaPanel = 7;
constexpr int32_t kViewportMenuInspector = 8;
constexpr int32_t kViewportMenuChannelRgba = 11;  // then Red, Green, Blue, Alpha
constexpr int32_t kViewportMenuCompare = 32;
constexpr int32_t kViewportMenuLuminance = 65;
constexpr int32_t kViewportMenuFit = 66;
constexpr int32_t kViewportMenuZoomOne = 77;

// Appends entries to a list it does not own. Both references must outlive the writer, so it is
// used as a local beside the list it fills.
class ViewportMenuWriter {
public:
    ViewportMenuWriter(const ViewportMenuFacts& facts, std::vector<MenuEntry>& entries)
        : facts_(facts), entries_(entries) {}
    // The reference returned points into the vector and may dangle after the next append. Set
    // `checked`, `enabled` or `shortcut` through it before adding another entry.
    MenuEntry& Item(std::string label, MenuAction action, int32_t index = -1, int32_t command = -1) {
        MenuEntry entry;
        entry.label = std::move(label);
        entry.action = action;
        entry.index = index;
        // A negative command means the entry has no key; without a lookup function the shortcut
        // stays empty.
        if (command >= 0 && facts_.shortcut) entry.shortcut = facts_.shortcut(command);
        entries_.push_back(std::move(entry));
        return entries_.back();
    }
    // Packs the toolbar action into the index, where CarryOutViewportChoice casts it back.
    MenuEntry& Toolbar(std::string label, ToolbarAction action, int32_t command = -1) {
        return Item(std::move(label), MenuAction::kViewerToolbar, static_cast<int32_t>(action), command);
    }
    void Separator() {
        MenuEntry entry;
        entry.separator = true;
        entries_.push_back(std::move(entry));
    }
    void Submenu(MenuEntry submenu) { entries_.push_back(std::move(submenu)); }

private:
    const ViewportMenuFacts& facts_;
    std::vector<MenuEntry>& entries_;
};

MenuEntry SubmenuNamed(std::string label) {
    MenuEntry submenu;
    submenu.label = std::move(label);
    return submenu;
}

// Track 1 reads the facts of B and any other value those of A. The track number also goes into
// each entry's index, so a choice finds its way back to the right track.
MenuEntry LayersSubmenu(const ViewportMenuFacts& facts, std::string title, int32_t track) {
    const std::vector<std::string>& names = track == 1 ? facts.layers_b : facts.layers_a;
    const int32_t shown = track == 1 ? facts.layer_b : facts.layer_a;
    MenuEntry submenu = SubmenuNamed(std::move(title));
    ViewportMenuWriter w(facts, submenu.children);
    // With no layer names, or just one, there is nothing to choose: a ticked, greyed "Beauty"
    // stands in for the list.
    if (names.size() < 2) {
        MenuEntry& beauty = w.Item("Beauty", MenuAction::kNone);
        beauty.checked = true;
        beauty.enabled = false;
        return submenu;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        // ImGui hides what follows "##". The third layer of track 1, named "depth", gets the label
        // "depth##layer1_2" and the index of one step plus 2.
        const auto layer = static_cast<int32_t>(i);
        // The index keeps two layers of one name apart.
        w.Item(names[i] + "##layer" + std::to_string(track) + "_" + std::to_string(i), MenuAction::kSelectLayer,
               track * kLayerIndexTrackStep + layer)
            .checked = layer == shown;
    }
    return submenu;
}

}  // namespace

// Both tracks share one list, so two entries can be ticked: with A on 1 and B on 3, Red and Blue
// are.
bool IsChannelModeChecked(int32_t mode, int32_t track_a_mode, int32_t track_b_mode) {
    return mode == track_a_mode || mode == track_b_mode;
}

namespace {

MenuEntry ChannelsSubmenu(const ViewportMenuFacts& facts) {
    MenuEntry submenu = SubmenuNamed("Color Channels");
    ViewportMenuWriter w(facts, submenu.children);
    static constexpr const char* kNames[6] = {"RGBA",         "Red Channel",   "Green Channel",
                                              "Blue Channel", "Alpha Channel", "Luminance"};
    for (int32_t channel = 0; channel < 6; ++channel) {
        // The first five channels have consecutive commands, so Alpha, channel 4, is 11 + 4 = 15.
        // Luminance is out of that run and needs its own number.
        const int32_t command = channel == 5 ? kViewportMenuLuminance : kViewportMenuChannelRgba + channel;
        w.Item(kNames[channel], MenuAction::kSetChannel, channel, command).checked =
            IsChannelModeChecked(channel, facts.channel_a, facts.channel_b);
    }
    // A greyed line that only informs; its action is none, so it does nothing.
    if (!facts.channel_label.empty()) {
        w.Separator();
        w.Item(facts.channel_label, MenuAction::kNone).enabled = false;
    }
    return submenu;
}

MenuEntry WatermarkSubmenu(const ViewportMenuFacts& facts) {
    MenuEntry submenu = SubmenuNamed("Watermark");
    ViewportMenuWriter w(facts, submenu.children);
    w.Toolbar("Show Watermark", ToolbarAction::kToggleWatermark).checked = facts.watermark_shown;
    w.Separator();
    static constexpr const char* kPlaces[5] = {"Top Left", "Top Right", "Bottom Left", "Bottom Right", "Center"};
    // Goes with kPlaces by position: the four corners and the middle of a three by three grid
    // counted row by row. The cell decides the tick only, while the entry's index is the place, so
    // Bottom Left sends 2 and is ticked for cell 6.
    static constexpr int32_t kCells[5] = {0, 2, 6, 8, 4};
    for (int32_t place = 0; place < 5; ++place)
        w.Item(kPlaces[place], MenuAction::kWatermarkPlace, place).checked =
            facts.watermark_mode == 0 && facts.watermark_cell == kCells[place];
    // Indexes 5 and 6 follow the five fixed places and stand for modes 1 and 2;
    // CarryOutViewportChoice subtracts 4 to get the mode.
    w.Item("Floating (Dynamic)", MenuAction::kWatermarkPlace, 5).checked = facts.watermark_mode == 1;
    w.Item("Tiled (diagonal)", MenuAction::kWatermarkPlace, 6).checked = facts.watermark_mode == 2;
    w.Separator();
    w.Toolbar("Watermark Settings...", ToolbarAction::kOpenWatermarkSettings);
    return submenu;
}

MenuEntry PlaylistSubmenu(const ViewportMenuFacts& facts) {
    MenuEntry submenu = SubmenuNamed("Playlist");
    ViewportMenuWriter w(facts, submenu.children);
    if (facts.rows.empty()) w.Item("Empty Playlist", MenuAction::kNone).enabled = false;
    for (std::size_t i = 0; i < facts.rows.size(); ++i) {
        const auto row = static_cast<int32_t>(i);
        // Rows are numbered from 1 for the user but sent from 0: the first gets "1. name##row0"
        // and index 0.
        w.Item(std::to_string(row + 1) + ". " + facts.rows[i] + "##row" + std::to_string(row), MenuAction::kShowRow,
               row)
            .checked = row == facts.current_row;
    }
    return submenu;
}

MenuEntry HelpSubmenu(const ViewportMenuFacts& facts) {
    MenuEntry submenu = SubmenuNamed("Help");
    ViewportMenuWriter w(facts, submenu.children);
    w.Item("User Guide", MenuAction::kUserGuide);
    w.Item("API Documentation", MenuAction::kApiDocumentation);
    w.Separator();
    w.Item("Send Log to the Dovrane Team...", MenuAction::kSendLog);
    w.Item("Open Log Folder", MenuAction::kOpenLogFolder);
    w.Separator();
    w.Item("About...", MenuAction::kAbout);
    return submenu;
}

}  // namespace

// The order of the calls is the order on screen. The list is built from nothing each time, so no
// tick or greyed state is carried over from an earlier menu.
std::vector<MenuEntry> BuildViewportMenu(const ViewportMenuFacts& facts) {
    std::vector<MenuEntry> entries;
    ViewportMenuWriter w(facts, entries);
    w.Toolbar(facts.playing ? "Pause" : "Play", ToolbarAction::kPlay, kViewportMenuPlayPause);
    w.Toolbar("Next Frame", ToolbarAction::kStepForward, kViewportMenuNextFrame);
    w.Toolbar("Previous Frame", ToolbarAction::kStepBack, kViewportMenuPreviousFrame);
    w.Separator();
    w.Item("Export Frames / Movie...", MenuAction::kExportFramesMovie).enabled = facts.has_media;
    w.Separator();
    w.Toolbar("Reset Zoom & Pan", ToolbarAction::kZoomFit, kViewportMenuFit);
    w.Toolbar("Actual Size (100%)", ToolbarAction::kZoomOneToOne, kViewportMenuZoomOne);
    w.Toolbar("Fit to Window", ToolbarAction::kZoomFit, kViewportMenuFit);
    w.Separator();
    // The loop takes the entries by reference from a temporary list that lives until the loop
    // ends, so each can be moved out instead of copied.
    for (MenuEntry& entry : FlipRotateMenuEntries(facts.flip_h, facts.flip_v, facts.rotation, facts.shortcut))
        w.Submenu(std::move(entry));
    w.Separator();
    w.Submenu(LayersSubmenu(facts, "AOV / Layers", 0));
    // Track B's layers are offered only while comparing; track A's submenu is there either way.
    if (facts.compare_on) w.Submenu(LayersSubmenu(facts, "Track B AOV / Layers", 1));
    w.Submenu(ChannelsSubmenu(facts));
    w.Separator();
    w.Submenu(WatermarkSubmenu(facts));
    w.Separator();
    w.Submenu(PlaylistSubmenu(facts));
    // Without the function there is no submenu at all; with one that finds nothing, a greyed line
    // says so instead of opening an empty list.
    if (facts.versions) {
        MenuEntry versions = SubmenuNamed("Versions");
        versions.children = facts.versions();
        if (versions.children.empty()) {
            MenuEntry none;
            none.label = "No versions found";
            none.enabled = false;
            versions.children.push_back(std::move(none));
        }
        w.Submenu(std::move(versions));
    }
    w.Separator();
    w.Toolbar("A/B Comparison Mode", ToolbarAction::kToggleCompare, kViewportMenuCompare).checked = facts.compare_on;
    // The label is set here and not looked up by command, because the facts hold one from which
    // Escape is left out outside full screen.
    w.Toolbar(facts.full_screen ? "Exit Fullscreen" : "Enter Fullscreen", ToolbarAction::kToggleFullScreen).shortcut =
        facts.full_screen_keys;
    w.Separator();
    MenuEntry laser = SubmenuNamed("Laser Pointer");
    laser.draw_body = facts.draw_laser;
    // A missing draw function greys the submenu out, since it has no entries of its own to show.
    laser.enabled = static_cast<bool>(facts.draw_laser);
    w.Submenu(std::move(laser));
    w.Item("Show in File Manager", MenuAction::kRevealMedia).enabled = facts.has_media;
    w.Item("Open Terminal Here", MenuAction::kOpenTerminal).enabled = facts.has_media;
    // Stays enabled for an empty playlist too; AskBeforeClearing then returns without doing
    // anything.
    w.Item("Clear Playlist", MenuAction::kAskClearPlaylist);
    w.Separator();
    w.Submenu(HelpSubmenu(facts));
    return entries;
}

namespace {

ModeBanner ToolBanner(int32_t tool) {
    if (IsPaintTool(tool)) return {"PAINT MODE ACTIVE [Press Escape to exit]", true};
    if (tool == kToolLaser) return {"LASER MODE ACTIVE [Press Escape to exit]", true};
    return {};
}

// The first flag set wins, so exposure and gamma together show the exposure text. These banners
// are not alerts, unlike those of the tools.
ModeBanner DragBanner(const GradeDragFlags& drag) {
    if (drag.exposure) return {"EXPOSURE MODE ACTIVE [Drag L/R]", false};
    if (drag.gamma) return {"GAMMA MODE ACTIVE [Drag L/R]", false};
    if (drag.contrast) return {"CONTRAST MODE ACTIVE [Drag L/R]", false};
    if (drag.brightness) return {"BRIGHTNESS MODE ACTIVE [Drag L/R]", false};
    return {};
}

}  // namespace

ModeBanner ChannelViewBannerText(int32_t channel_a, int32_t channel_b, bool compare_on) {
    static const char* const kNames[] = {"RGBA", "Red", "Green", "Blue", "Alpha", "Luminance"};
    // Maps a number outside 0 to 5 to RGBA, which keeps the lookup inside kNames: 9 and -1 both
    // become 0.
    const auto known = [](int32_t channel) { return channel >= 0 && channel <= 5 ? channel : 0; };
    const auto name = [](int32_t channel) { return kNames[channel]; };
    channel_a = known(channel_a);
    // Without a comparison B takes A's channel, so the text names only one. A on 1 and B on 3 read
    // "Channel: Red on A, Blue on B" while comparing and "Channel: Red" otherwise.
    channel_b = compare_on ? known(channel_b) : channel_a;
    if (channel_a == 0 && channel_b == 0) return {};
    if (channel_a == channel_b) return {std::string("Channel: ") + name(channel_a), true};
    return {std::string("Channel: ") + name(channel_a) + " on A, " + name(channel_b) + " on B", true};
}

// A grade drag comes before the tool here, the reverse of ModeBannerText. With the laser active
// during an exposure drag this gives the exposure text and the other the laser text. With neither
// the text is empty, which DrawModeBanner tests for.
ModeBanner InfoLineBannerText(int32_t tool, const GradeDragFlags& drag) {
    ModeBanner banner = DragBanner(drag);
    return banner.text.empty() ? ToolBanner(tool) : banner;
}

// The result is never empty: a tool comes first, then a grade drag, then the reminder of the
// full-screen and panel keys.
ModeBanner ModeBannerText(int32_t tool, const GradeDragFlags& drag,
                          const std::function<std::string(int32_t command)>& shortcut) {
    if (ModeBanner banner = ToolBanner(tool); !banner.text.empty()) return banner;
    if (ModeBanner banner = DragBanner(drag); !banner.text.empty()) return banner;
    // Without a lookup function the reminder still appears, with empty brackets in place of the
    // keys.
    const auto keys = [&shortcut](int32_t command) { return shortcut ? shortcut(command) : std::string(); };
    return {"Exit Fullscreen: [" + keys(kViewportMenuFullScreen) + "] | Timeline: [" + keys(kViewportMenuTimeline) +
                "] | Media: [" + keys(kViewportMenuMediaPanel) + "] | Inspector: [" + keys(kViewportMenuInspector) +
                "]",
            false};
}
