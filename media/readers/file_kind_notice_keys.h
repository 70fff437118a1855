#pragma once
// The change test of the viewer's notice card: the card is drawn every frame
// with the picture notices of the clip on screen, and draws the user's eye
// (the accent-coloured pill) only when a notice appears that it has not shown.
//
// The card and its notices belong to the viewer; their records live here
// because the readers build the notices and run this test.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One notice about the picture on screen, as the card lists it.
struct PictureNotice {
    int32_t kind = 0;  // 0 precision, 1 alpha, 2 layers, 3 media
    std::string text;
};

// The card's state as far as the change test touches it.
struct ViewerNoticeCardState {
    bool collapsed = false;  // the user collapsed the cards into the pill
    bool open = false;       // the user opened the cards from the pill
    bool attention = false;  // the pill is drawn in the accent colour
    std::vector<std::string> keys_last_seen;
};

// "precision", "alpha", "layers", "media"; empty for any other kind.
std::string_view PictureNoticeKindName(int32_t kind);

// Compares the notices with the ones of the previous call (by kind name and
// text) and remembers them. True when one is new: the cards stop being
// collapsed and the pill asks for attention. An empty list closes the cards.
bool UpdateViewerNoticeKeys(ViewerNoticeCardState& card, const std::vector<PictureNotice>& notices);
