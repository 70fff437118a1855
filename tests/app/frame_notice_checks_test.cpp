/*
 * Checks the rules that decide whether a finished frame still belongs to what is shown, and which
 * textures may be freed once new ones take their place. The path checks compare a notice with the
 * current file list or movie. The texture checks work on plain maps from frame to texture id, so
 * they need no graphics context.
 */
#include "app/loop/frame_notice_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

FrameFileList Files(std::vector<std::string> paths) {
    return std::make_shared<const std::vector<std::string>>(std::move(paths));
}

TEST(FramePathChecks, AcceptOnlyTheFileAtThatFrameOfTheCurrentList) {
    const FrameFileList list = Files({"/s/a.0001.exr", "/s/a.0002.exr"});
    struct Case {
        FrameFileList list;
        int32_t index;
        std::string path;
        bool matches;
        std::string at;
    };
    // Index -1, index 2 of a two-file list and a null list all give no match and an empty path.
    const Case cases[] = {
        {list, 1, "/s/a.0002.exr", true, "/s/a.0002.exr"},
        {list, 0, "/s/a.0002.exr", false, "/s/a.0001.exr"},
        {list, 0, "/S/a.0001.exr", false, "/s/a.0001.exr"},  // exact bytes only
        {list, -1, "/s/a.0001.exr", false, ""},
        {list, 2, "/s/a.0001.exr", false, ""},
        {nullptr, 0, "/s/a.0001.exr", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(IsFramePathAt(c.list, c.index, c.path), c.matches);
        EXPECT_EQ(FramePathAt(c.list, c.index), c.at);
    }
}

TEST(FramePathChecks, MovieNoticesCompareWithTheMoviePath) {
    const FrameFileList list = Files({"/s/a.0001.exr"});
    // With a movie path set, the file list and the index do not count: index 40 is far past the
    // one-file list and still matches.
    EXPECT_TRUE(NoticeMatchesShownClip("/m/clip.mov", list, 40, "/m/clip.mov"));
    EXPECT_FALSE(NoticeMatchesShownClip("/m/clip.mov", list, 0, "/s/a.0001.exr"));
    EXPECT_TRUE(NoticeMatchesShownClip("", list, 0, "/s/a.0001.exr"));
    EXPECT_EQ(ShownSourceAt("", list, 0), "/s/a.0001.exr");
    EXPECT_EQ(ShownSourceAt("/m/clip.mov", list, 7), "/m/clip.mov");
}

TEST(TexturesToRelease, SkipsZeroTexturesStillShownAndProtectedOnes) {
    LayerTextureIndex index;
    index[0] = FrameValueMap{{0, 11}, {1, 12}};
    index[2] = FrameValueMap{{5, 13}};
    const std::vector<uint32_t> replaced = {40, 0, 13, 11, 30, 40, 20, 21};
    // 11 and 13 are still in the index, 20 is protected and 0 is no texture. The rest comes back
    // sorted, with 40 once although it was listed twice.
    EXPECT_EQ(TexturesToRelease(replaced, index, {20}), (std::vector<uint32_t>{21, 30, 40}));
    EXPECT_TRUE(TexturesToRelease({}, index, {}).empty());
}

TEST(CollectReplacedTextures, ListsTheOldTextureOnceUnlessTheScreenStillUsesIt) {
    FrameValueMap layer{{4, 7}}, protected_map{{4, 7}};
    EXPECT_TRUE(CollectReplacedTextures(layer, protected_map, true, 4, 7).empty()) << "the same id again";
    EXPECT_EQ(CollectReplacedTextures(layer, protected_map, true, 4, 9), (std::vector<uint32_t>{7}))
        << "listed once though both maps held it";
    EXPECT_EQ(layer.at(4), 9u);
    EXPECT_EQ(protected_map.at(4), 9u);

    // A hidden layer's frame 4 is replaced while the screen shows 9 through the protected map.
    FrameValueMap hidden{{4, 9}, {5, 3}};
    // The hidden layer gives up 9 for 12, but the protected map still holds 9 at frame 4, so
    // freeing it would take away the picture on screen.
    EXPECT_TRUE(CollectReplacedTextures(hidden, protected_map, false, 4, 12).empty());
    EXPECT_EQ(protected_map.at(4), 9u) << "the protected map is the shown layer's";
    EXPECT_EQ(CollectReplacedTextures(hidden, protected_map, false, 5, 13), (std::vector<uint32_t>{3}));
    FrameValueMap fresh;
    EXPECT_TRUE(CollectReplacedTextures(fresh, protected_map, false, 8, 2).empty());
    EXPECT_EQ(fresh.at(8), 2u);
}

}  // namespace
