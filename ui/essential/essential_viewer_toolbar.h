#pragma once
// The Essential viewer's overlays: the context line at the top of the
// picture (project / sequence / shot / version, then department · artist,
// the version a menu of the shot's other versions) and the floating toolbar
// under it with the drawing tools, onion skin, compare, before / after and
// the View menu. Pure views over their models.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/item_rect.h"

struct ShotContext {
    std::string project;
    std::string sequence;
    std::string shot;
    std::string version;
    std::string department;
    std::string artist;
};

// Project, sequence and shot, the non-empty ones joined by " / ".
std::string JoinContextPath(const ShotContext& context);
// Department " · " artist when both are set, else the one that is.
std::string JoinDepartmentArtist(const ShotContext& context);
// Shot " · " version, or the one that is not empty.
std::string ShotTitleText(const std::string& shot, const std::string& version);

// The compare chips' texts for tracks A and B: each its shot and version,
// with its department too whenever the two departments differ, so every
// part that tells the tracks apart is named ("sh020 · comp · v001" against
// "sh020 · lgt · v002"), and both chips read alike in kind.
struct CompareChipTexts {
    std::string a;
    std::string b;
};
CompareChipTexts CompareChipTextsOf(const ShotContext& a, const ShotContext& b);

struct EssentialContextLineModel {
    float scale = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    ShotContext context;
    std::vector<std::string> versions;
    int32_t current_version = -1;
    // While comparing, a chip for each track at the line's right end.
    bool compare = false;
    std::string a_text, b_text;
    bool a_has_versions = false, b_has_versions = false;
};

struct EssentialContextLineOutput {
    int32_t chosen_version = -1;
    bool version_menu_open = false;
    ItemRect line, path, version, who;
    ItemRect label_a, label_b;                 // the compare chips
    std::string label_a_shown, label_b_shown;  // their texts as drawn ("A  sh020 · v001")
    std::vector<ItemRect> version_items;       // the open menu's entries
};

EssentialContextLineOutput DrawEssentialContextLine(const EssentialContextLineModel& model);

// Tools in the toolbar's order: Select, Brush, Arrow, Shape, Text, Eraser,
// Laser Pointer, with their paint tool kinds.
inline constexpr std::array<int32_t, 7> kToolbarToolKinds{-1, 0, 2, 3, 1, 5, 4};
inline constexpr std::array<const char*, 7> kToolbarToolNames{"Select", "Brush",  "Arrow",        "Shape",
                                                              "Text",   "Eraser", "Laser Pointer"};

struct EssentialToolbarModel {
    float scale = 1.0f;
    float centre_x = 0.0f;
    float top_y = 0.0f;
    int32_t current_tool = -1;
    bool may_draw = true;
    bool picture_available = false;
    bool onion_on = false;
    int32_t onion_before = 0;
    int32_t onion_after = 0;
    bool compare_on = false;
    bool before_after_on = false;
    bool view_lit = false;
    std::array<std::string, 7> tool_tooltips;
    std::function<void()> view_menu;     // the View popup's content
    std::function<void()> compare_menu;  // the compare popup's content
    // The clip's layers: the chooser shows for more than one.
    std::vector<std::string> layers;
    std::string layer_name;
    std::function<void()> layer_menu;  // the layers and channels popup's content
    // Where the reviewer put it: folded, and dragged from the top centre.
    bool folded = false;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    float open_width = 0.0f;  // the unfolded width last drawn; 0 unknown
    float viewer_x = 0.0f, viewer_y = 0.0f, viewer_w = 0.0f, viewer_h = 0.0f;
};

struct EssentialToolbarOutput {
    int32_t tool_chosen = -2;  // a tool kind; -2 none
    bool onion_pressed = false;
    bool compare_pressed = false;
    bool before_after_pressed = false;
    bool compare_menu_open = false;
    bool view_menu_open = false;
    bool layer_menu_open = false;
    std::array<ItemRect, 7> tools{};
    ItemRect onion, compare, compare_menu, layer, before_after, view, bar, grip, fold;
    // The placement after this frame; changed when the reviewer moved or folded it.
    bool folded = false;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    float width = 0.0f;
    bool placement_changed = false;
    // False on a frame that only measures the toolbar (its first): nothing
    // of it is on screen and its rectangles are not where it will stand.
    bool on_screen = false;
};

// Onion skin frames before "·" after, negatives as 0: "2·2".
std::string OnionFramesLabel(int32_t before, int32_t after);

EssentialToolbarOutput DrawEssentialToolbarView(const EssentialToolbarModel& model);
