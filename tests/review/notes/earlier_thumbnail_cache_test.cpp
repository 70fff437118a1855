// The earlier-note picture cache: how many are asked at once, what a refusal
// or a failed decode leaves, and which pictures a trim lets go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "review/notes/earlier_thumbnail_cache.h"

namespace {

// Drives the cache by hand with a fake loader that records the paths it is asked for and answers
// yes or no. Lookup asks for a picture the cache does not hold, Finish delivers its texture later,
// and Trim and Clear pass the textures to delete to a callback. The frame numbers are given by the
// tests, so the age of a picture is exact. Paths count from 100, so they all have three digits and
// sort as text in number order.
std::string Path(int i) { return "/pics/p" + std::to_string(100 + i) + ".png"; }

struct Loader {
    std::vector<std::string> asked;
    bool accepts = true;
    // The returned function holds a pointer to this loader, so the loader must outlive it. It
    // reads accepts when it is called, which lets a test switch from refusing to accepting between
    // lookups.
    EarlierThumbnailCache::AskLoader Ask() {
        return [this](const std::string& path) {
            asked.push_back(path);
            return accepts;
        };
    }
};

TEST(EarlierThumbnailCache, SixteenWaitAtOnceAndTheSeventeenthIsAskedOnceASlotFrees) {
    EarlierThumbnailCache cache;
    Loader loader;
    for (int i = 0; i < 17; ++i) cache.Lookup(Path(i), 1, loader.Ask());
    EXPECT_EQ(loader.asked.size(), 16u);
    EXPECT_EQ(cache.Pending(), 16u);
    EXPECT_EQ(cache.Entries().count(Path(16)), 0u) << "the seventeenth is not kept while the loader is full";

    // A non-zero texture ends the wait of picture 0. That leaves 15 waiting, so the next lookup of
    // picture 16 finds room.
    cache.Finish(Path(0), 7, 320, 180);
    EXPECT_EQ(cache.Lookup(Path(0), 2, loader.Ask()).texture, 7u);
    const EarlierThumbView later = cache.Lookup(Path(16), 2, loader.Ask());
    EXPECT_EQ(loader.asked.back(), Path(16));
    EXPECT_EQ(later.texture, 0u);
    EXPECT_FALSE(later.failed);
    cache.Lookup(Path(16), 3, loader.Ask());
    EXPECT_EQ(loader.asked.size(), 17u) << "a waiting picture is asked once";
}

TEST(EarlierThumbnailCache, RefusedAndUndecodablePicturesFailOnceAndAreNotAskedAgain) {
    EarlierThumbnailCache cache;
    Loader loader;
    loader.accepts = false;
    // A refusal fails within the same lookup and takes up no waiting slot.
    EXPECT_TRUE(cache.Lookup(Path(0), 1, loader.Ask()).failed);
    EXPECT_EQ(cache.Pending(), 0u);
    loader.accepts = true;
    cache.Lookup(Path(1), 1, loader.Ask());
    // Texture 0 stands for a failed decode whatever size comes with it: the view below reports
    // width 0, not 320.
    cache.Finish(Path(1), 0, 320, 180);  // the decode failed
    cache.Finish(Path(9), 5, 10, 10);    // never asked: ignored
    for (const int i : {0, 1}) {
        const EarlierThumbView view = cache.Lookup(Path(i), 2, loader.Ask());
        EXPECT_TRUE(view.failed) << i;
        EXPECT_EQ(view.texture, 0u) << i;
        EXPECT_EQ(view.width, 0) << i;
    }
    EXPECT_EQ(loader.asked.size(), 2u);
    EXPECT_EQ(cache.Entries().count(Path(9)), 0u);
    EXPECT_EQ(cache.CountInState(kEarlierThumbFailed), 2u);

    cache.ForgetFailed();
    cache.Lookup(Path(0), 3, loader.Ask());
    EXPECT_EQ(loader.asked.back(), Path(0)) << "once forgotten, a failed picture is asked again";
}

TEST(EarlierThumbnailCache, TrimKeepsSixtyFourReadyAndNeverOneDrawnThisFrame) {
    EarlierThumbnailCache cache;
    Loader loader;
    // 68 ready pictures; picture i was last drawn in frame 10 + i, the first
    // two again in frame 100.
    for (int i = 0; i < 68; ++i) {
        // Each picture is finished before the next is asked, so the limit of 16 waiting never gets
        // in the way.
        cache.Lookup(Path(i), 10 + i, loader.Ask());
        cache.Finish(Path(i), static_cast<uint32_t>(1000 + i), 32, 18);
    }
    cache.Lookup(Path(0), 100, loader.Ask());
    cache.Lookup(Path(1), 100, loader.Ask());
    std::vector<uint32_t> deleted;
    cache.Trim(100, [&](uint32_t texture) { deleted.push_back(texture); });
    // 68 ready less the 64 kept leaves four to delete. Pictures 0 and 1 moved to frame 100, so the
    // oldest are 2 to 5, from frames 12 to 15, deleted oldest first.
    EXPECT_EQ(deleted, (std::vector<uint32_t>{1002, 1003, 1004, 1005}));
    EXPECT_EQ(cache.CountInState(kEarlierThumbReady), 64u);

    // All drawn in the current frame: nothing qualifies, nothing goes.
    EarlierThumbnailCache busy;
    for (int i = 0; i < 66; ++i) {
        busy.Lookup(Path(i), 5, loader.Ask());
        busy.Finish(Path(i), static_cast<uint32_t>(1 + i), 1, 1);
    }
    deleted.clear();
    busy.Trim(5, [&](uint32_t texture) { deleted.push_back(texture); });
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(busy.CountInState(kEarlierThumbReady), 66u);
}

TEST(EarlierThumbnailCache, ClearDeletesTheReadyTexturesAndDropsWaitingAnswers) {
    EarlierThumbnailCache cache;
    Loader loader;
    cache.Lookup(Path(0), 1, loader.Ask());
    cache.Finish(Path(0), 42, 8, 8);
    cache.Lookup(Path(1), 1, loader.Ask());
    std::vector<uint32_t> deleted;
    cache.Clear([&](uint32_t texture) { deleted.push_back(texture); });
    // Picture 1 is still waiting and has no texture, so the callback sees just 42.
    EXPECT_EQ(deleted, (std::vector<uint32_t>{42}));
    EXPECT_EQ(cache.Pending(), 0u);
    EXPECT_FALSE(cache.Wants(Path(1))) << "the answer of a picture asked before the clear is dropped";
}

}  // namespace
