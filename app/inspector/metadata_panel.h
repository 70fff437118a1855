#pragma once
// The inspector's "Metadata" tab at the Complete level: the keys of the
// clips on tracks A and B, grouped, searched, compared and pinned.
#include <cstdint>
#include <string>

struct MainLoopState;
struct ClipFacts;

#include "model/item_rect.h"

// Where the inspector drew the "Metadata" tab this frame.
void NoteMetadataTabRect(const ItemRect& rect);

// The track the panel lists (0 a, 1 b, 2 ab) until the A/B view or switch
// changes; the panel then follows the compare again.
void ChooseMetadataTrack(const MainLoopState& state, int32_t track);

// One frame of the panel in the current window.
void DrawMetadataPanel(MainLoopState& state, ClipFacts& facts);
// The classic theme's flat table in its place, on the same search and pins.
void DrawClassicMetadataTab(MainLoopState& state, ClipFacts& facts);

// "status" › "metadata" as JSON text: the track listed, the pins, and where
// the panel drew its parts in the last frames.
std::string MetadataPanelReportText(const MainLoopState& state, const ClipFacts& facts);
