// A card waiting for its picture shows dots where its slot lies in the
// list's clip, and adds nothing to a list clipped elsewhere (the list that the
// cards out of view draw into, which nobody renders).
#include "app/contact_sheet/contact_sheet_card_picture.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

namespace {

struct ClippedList {
    ImDrawListSharedData shared;
    ImDrawList list{&shared};
    ClippedList(ImVec2 clip_min, ImVec2 clip_max) {
        shared.CurveTessellationTol = 1.25f;
        shared.SetCircleTessellationMaxError(0.3f);
        list._ResetForNewFrame();
        list.PushClipRect(clip_min, clip_max);
    }
};

TEST(ContactSheetWaitingDots, DrawnOnlyWhereTheSlotMeetsTheClip) {
    const ContactSheetRect slot{100.0f, 100.0f, 320.0f, 224.0f};
    struct Case {
        const char* what;
        ImVec2 clip_min, clip_max;
        bool drawn;
    };
    const Case cases[] = {
        {"the view holds the card", {0, 0}, {1280, 720}, true},
        {"the view holds only the card's right edge", {319, 0}, {1280, 720}, true},
        {"the view begins a sheet below the card", {0, 2000}, {1280, 2720}, false},
        {"the view ends at the card's left edge", {0, 0}, {100, 720}, false},
        {"the view lies right of the card", {320, 0}, {1600, 720}, false},
    };
    for (const Case& c : cases) {
        ClippedList clipped(c.clip_min, c.clip_max);
        DrawContactSheetWaitingDots(&clipped.list, slot, 1.0f);
        EXPECT_EQ(clipped.list.VtxBuffer.Size > 0, c.drawn) << c.what;
    }
}

}  // namespace
