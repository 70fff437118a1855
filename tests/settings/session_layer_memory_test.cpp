#include "settings/session_layer_memory.h"

#include <gtest/gtest.h>

TEST(LayerNameAt, NeverGivesTheFirstLayerNorAnOverlongName) {
    const std::vector<std::string> names = {"rgba", "diffuse", std::string(255, 'n'), std::string(256, 'n')};
    EXPECT_EQ(LayerNameAt(names, 0), "");
    EXPECT_EQ(LayerNameAt(names, 1), "diffuse");
    EXPECT_EQ(LayerNameAt(names, 2), std::string(255, 'n'));
    EXPECT_EQ(LayerNameAt(names, 3), "");
    EXPECT_EQ(LayerNameAt(names, 4), "");
    EXPECT_EQ(LayerNameAt(names, -1), "");
}

TEST(SessionLayerMemory, LayerToSaveFollowsRestoredThenChosenLayers) {
    SessionLayerMemory memory;
    memory.restored_layers = {{"/a.exr", "restored"}, {"/empty.exr", ""}};
    memory.chosen_layers = {{"/b.exr", "chosen"}, {"/a.exr", "chosen too"}};
    const std::vector<std::string> on_screen = {"rgba", "depth", "normals"};

    struct Case {
        const char* path;
        bool current;
        int chosen_index;
        bool is_video;
        const char* expected;
    };
    const Case cases[] = {
        // The current row: restored layer first, else the layer on screen.
        {"/a.exr", true, 2, false, "restored"},
        {"/c.exr", true, 2, false, "normals"},
        {"/c.exr", true, 0, false, ""},
        {"/empty.exr", true, 1, false, "depth"},
        {"/c.mov", true, 2, true, ""},
        {"", true, 2, false, ""},
        // Other rows: restored, else chosen this run, never the layer on screen.
        {"/a.exr", false, 2, false, "restored"},
        {"/b.exr", false, 2, false, "chosen"},
        {"/c.exr", false, 2, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(memory.LayerToSave(c.path, c.current, on_screen, c.chosen_index, c.is_video), c.expected)
            << c.path << (c.current ? " (current)" : "");
    }
}

TEST(SessionLayerMemory, ASwitchKeepsTheLeftRowsLayerAndForgetsTheShownRows) {
    SessionLayerMemory memory;
    const std::vector<std::string> three = {"rgba", "diffuse", "specular"};
    memory.RememberOnSwitch("/seq/a.exr", false, three, 1, "/seq/b.exr");
    EXPECT_EQ(memory.chosen_layers, (std::map<std::string, std::string>{{"/seq/a.exr", "diffuse"}}));

    memory.chosen_layers["/seq/b.exr"] = "specular";
    memory.RememberOnSwitch("/seq/c.exr", false, three, 2, "/seq/b.exr");  // the row shown forgets its own
    EXPECT_EQ(memory.chosen_layers.count("/seq/b.exr"), 0u);
    EXPECT_EQ(memory.RestoredFor("/seq/b.exr"), "specular") << "to be selected again once its layers are known";
    EXPECT_EQ(memory.chosen_layers.at("/seq/c.exr"), "specular");

    memory.RememberOnSwitch("/seq/a.exr", false, three, 0, "");  // back on the first layer
    memory.RememberOnSwitch("/seq/c.exr", true, three, 2, "");   // a movie keeps none
    EXPECT_TRUE(memory.chosen_layers.empty());
    memory.RememberOnSwitch("/seq/a.exr", false, {"rgba", std::string(256, 'n')}, 1, "");  // too long a name
    EXPECT_TRUE(memory.chosen_layers.empty());
    memory.RememberOnSwitch("", false, three, 1, "");  // no row on screen
    EXPECT_TRUE(memory.chosen_layers.empty());
}

TEST(ChosenLayerRule, WaitsForTheLayersThenSelectsOrGivesUp) {
    const std::vector<std::string> live{"rgba", "diffuse", "specular", "beauty"};
    const std::vector<std::string> stored{"rgba", "beauty"};
    struct Case {
        int32_t shown;
        const std::vector<std::string>* record;
        std::vector<std::string> live;
        ChosenLayerStep step;
        int32_t index;
    } cases[] = {
        {0, nullptr, {}, ChosenLayerStep::Wait, -1},  // the layers are still loading
        {0, nullptr, live, ChosenLayerStep::Found, 3},
        {0, &stored, live, ChosenLayerStep::Found, 3},
        {0, &stored, {}, ChosenLayerStep::Wait, -1},
        {2, nullptr, live, ChosenLayerStep::GiveUp, -1},  // the user picked another layer
    };
    for (const Case& c : cases) {
        const ChosenLayerOutcome outcome = DecideChosenLayer("beauty", c.shown, c.record, c.live);
        EXPECT_EQ(outcome.step, c.step) << c.shown << " " << c.live.size();
        EXPECT_EQ(outcome.index, c.index);
    }
    const std::vector<std::string> without{"rgba"};
    EXPECT_EQ(DecideChosenLayer("beauty", 0, &without, live).step, ChosenLayerStep::GiveUp)
        << "the clip's record has no such layer";
    EXPECT_EQ(IndexOfText({}, "a"), -1);
    EXPECT_EQ(IndexOfText({"a", "b", "a"}, "a"), 0);
}
