/*
 * Applies the zoom presets to a view and checks both the resulting numbers and the entry ticked in
 * the View menu. The menu is rebuilt from the view's fit flag and zoom each time, so a preset that
 * sets the wrong one shows up as a wrong tick.
 */
#include "app/shared_state/view_zoom_preset.h"

#include <gtest/gtest.h>

#include "app/menu_bar/model/main_menu_model.h"
#include "app/shared_state/main_loop_state.h"

namespace {

bool ViewChecked(const ViewState& view, const std::string& label) {
    MainMenuFacts facts;
    facts.fit_to_window = view.fit;
    facts.zoom = view.zoom;
    for (const MenuColumn& column : BuildMainMenus(facts)) {
        if (column.title != "View") continue;
        for (const MenuEntry& entry : column.entries)
            if (entry.label == label) return entry.checked;
    }
    // A missing label fails the test by itself; returning false alone would let a renamed entry
    // pass the checks that expect no tick.
    ADD_FAILURE() << "no View entry " << label;
    return false;
}

TEST(ViewZoomPreset, ResetAndFitKeepTheZoomWhileActualSizeSetsIt) {
    ViewState view{false, 3.0f, 40.0f, -12.0f};
    ApplyViewZoomPreset(view, kZoomPresetReset);
    EXPECT_TRUE(view.fit);
    EXPECT_EQ(view.zoom, 3.0f) << "fit leaves the zoom for the wheel to start from";
    EXPECT_EQ(view.pan_x, 0.0f);
    EXPECT_EQ(view.pan_y, 0.0f);
    EXPECT_TRUE(ViewChecked(view, "Fit to Window"));
    EXPECT_FALSE(ViewChecked(view, "1:1 Scale"));

    // The reset has just cleared the pan, so it is moved again to show that actual size centres
    // the picture too.
    view.pan_x = 5.0f;
    ApplyViewZoomPreset(view, kZoomPresetActualSize);
    EXPECT_FALSE(view.fit);
    EXPECT_EQ(view.zoom, 1.0f);
    EXPECT_EQ(view.pan_x, 0.0f);
    EXPECT_TRUE(ViewChecked(view, "1:1 Scale"));
    EXPECT_FALSE(ViewChecked(view, "Fit to Window"));

    view.zoom = 2.0f;
    ApplyViewZoomPreset(view, kZoomPresetFit);
    EXPECT_TRUE(view.fit);
    EXPECT_EQ(view.zoom, 2.0f);

    const ViewState before{false, 2.5f, 1.0f, 2.0f};
    view = before;
    ApplyViewZoomPreset(view, 3);
    ApplyViewZoomPreset(view, -1);
    EXPECT_EQ(view.zoom, before.zoom);
    EXPECT_EQ(view.pan_x, before.pan_x);
    EXPECT_FALSE(view.fit) << "an unknown preset changes nothing";
}

}  // namespace
