#pragma once
// The technical check's card in the notice layer over the viewer: it starts the
// check when the clip on screen changes, pauses it while the player plays or
// switches, and lists the first five findings ("Go to this frame"), "+N more"
// and a close button that folds the card into the notice pill ("1 notice"),
// which unfolds it again until another clip is checked. Main thread, inside
// the viewer's window.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "playback/technical_check/technical_check.h"
#include "ui/overlay_geometry.h"
#include "viewer/toast_overlay.h"

class RAMCache;

struct TechnicalCheckOverlayFacts {
    const RAMCache* cache = nullptr;
    int32_t layer = 0;
    std::string path;
    int32_t frame_count = 0;
    int32_t first_number = 0;
    bool movie = true;
    bool busy = false;  // playing, switching clips, or loading
    float scale = 1.0f;
    // The notice layer over the viewer; the card stands at its bottom right,
    // raised past what the layer keeps clear of and past `obstacles` (the
    // Essential toolbar, the labels, the view switch, the viewer's notices),
    // so the picture's top, where plates carry their timecode, stays seen.
    ToastPlace place;
    std::vector<ScreenRect> obstacles;
};

// The request of a clip: the frame numbers of a sequence's files in order,
// empty for a movie or when any file has no number.
TechnicalCheckRequest TechnicalCheckRequestOf(const TechnicalCheckOverlayFacts& facts,
                                              const std::vector<std::string>& files);

// Draws the box; the answer is the frame index to go to, or -1.
int32_t DrawTechnicalCheckOverlay(const TechnicalCheckOverlayFacts& facts, const std::vector<std::string>& files);

// The card, or its pill while folded, as drawn in the last frame; empty when
// none (the notices keep clear of it).
ScreenRect TechnicalCheckCard();

// The "+N more" text under the shown lines; "" when all are shown.
std::string TechnicalCheckMoreText(size_t kept, uint64_t omitted, size_t shown);

// The "technical_check" member of "status".
nlohmann::json TechnicalCheckJson();
