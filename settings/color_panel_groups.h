#pragma once
// The groups of the colour panel, in the order the panel shows them. Their ids
// index the fold bit set kept in the settings file; their keys name the folded
// groups there.
#include <cstdint>
#include <span>

struct ColorPanelGroup {
    int32_t id;
    const char* key;    // the word stored in the settings file
    const char* label;  // the heading shown in the panel
};

std::span<const ColorPanelGroup> ColorPanelGroups();
