#include "media/cache/texture_guard.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// An enabled guard over a fake context: a table of live textures and their
// fingerprints the test can change, as the driver would by reusing a name.
class TextureGuardTest : public ::testing::Test {
protected:
    TextureGuard guard_;
    std::map<uint32_t, uint64_t> live_;
    std::vector<uint32_t> deleted_;

    void SetUp() override {
        guard_.enabled = true;
        guard_.fingerprint = [this](uint32_t texture) {
            const auto found = live_.find(texture);
            return found == live_.end() ? uint64_t{0} : found->second;
        };
        guard_.delete_texture = [this](uint32_t texture) {
            deleted_.push_back(texture);
            live_.erase(texture);
        };
    }
};

TEST_F(TextureGuardTest, ASecondReleaseIsRefusedAsAlreadyFreed) {
    live_[7] = PackTextureFingerprint(160, 90, 0x8058);
    guard_.Adopt(7, 0);
    EXPECT_TRUE(guard_.CheckAndDelete(7, "PlaylistManager::erase"));
    EXPECT_FALSE(guard_.CheckAndDelete(7, "PlaylistManager::erase"));
    EXPECT_EQ(guard_.LastRefusal(), "texture 7 freed at PlaylistManager::erase: already freed");
    EXPECT_EQ(deleted_, std::vector<uint32_t>{7});
}

TEST_F(TextureGuardTest, ANameReusedForAnotherPictureIsKeptForItsNewOwner) {
    live_[3] = PackTextureFingerprint(160, 90, 0x8058);
    guard_.Adopt(3, 0);
    live_[3] = PackTextureFingerprint(1920, 1080, 0x8058);  // freed elsewhere, then handed out again
    EXPECT_FALSE(guard_.CheckAndDelete(3, "track B"));
    EXPECT_EQ(guard_.LastRefusal(), "texture 3 freed at track B: given to another owner since it was adopted");
    EXPECT_TRUE(deleted_.empty());
    // The record is forgotten either way: the new owner's own release deletes.
    EXPECT_TRUE(guard_.CheckAndDelete(3, "viewer"));
    EXPECT_EQ(deleted_, std::vector<uint32_t>{3});
}

TEST_F(TextureGuardTest, ALiveTextureNeverAdoptedAndTextureZero) {
    live_[5] = 1;  // the context could not tell: taken as alive
    EXPECT_TRUE(guard_.CheckAndDelete(5, "playlist card"));
    EXPECT_TRUE(guard_.CheckAndDelete(0, "playlist card"));
    EXPECT_EQ(deleted_, std::vector<uint32_t>{5});
    EXPECT_EQ(guard_.LastRefusal(), "");
}

TEST_F(TextureGuardTest, ADisabledGuardFingerprintsNothingAndDeletesEveryRelease) {
    guard_.enabled = false;
    guard_.Adopt(4, 0);
    EXPECT_TRUE(guard_.adopted.empty());
    EXPECT_TRUE(guard_.CheckAndDelete(4, "test"));
    EXPECT_TRUE(guard_.CheckAndDelete(4, "test"));
    EXPECT_EQ(deleted_, (std::vector<uint32_t>{4, 4}));
}

// The thumbnails' budget reads these bytes: each texture counts once, from
// its adoption until it is really deleted, enabled guard or not.
TEST_F(TextureGuardTest, AdoptedBytesCountUntilTheTextureIsDeleted) {
    live_[3] = PackTextureFingerprint(160, 90, 0x8058);
    guard_.Adopt(3, 1000);
    guard_.Adopt(3, 600);  // adopted again: replaced, not added
    live_[4] = PackTextureFingerprint(8, 8, 0x8058);
    guard_.Adopt(4, 256);
    EXPECT_EQ(guard_.adopted_bytes_total.load(), 856);
    live_[3] = PackTextureFingerprint(1920, 1080, 0x8058);
    EXPECT_FALSE(guard_.CheckAndDelete(3, "refused"));
    EXPECT_EQ(guard_.adopted_bytes_total.load(), 856) << "a refused release deletes nothing";
    EXPECT_TRUE(guard_.CheckAndDelete(4, "card"));
    EXPECT_EQ(guard_.adopted_bytes_total.load(), 600);
    guard_.enabled = false;
    guard_.Adopt(9, 50);
    EXPECT_TRUE(guard_.CheckAndDelete(3, "strip"));
    EXPECT_TRUE(guard_.CheckAndDelete(9, "strip"));
    EXPECT_EQ(guard_.adopted_bytes_total.load(), 0);
    EXPECT_TRUE(guard_.adopted_bytes.empty());
}

TEST(TextureGuardSwitch, OnlyAValueStartingWithOneTurnsItOn) {
    const std::pair<const char*, bool> cases[] = {{nullptr, false}, {"", false}, {"0", false},
                                                  {"yes", false},   {"1", true}, {"10", true}};
    for (const auto& [value, on] : cases) EXPECT_EQ(TextureGuardAskedFor(value), on) << (value ? value : "unset");
}

TEST(TextureGuardFingerprint, PacksSizeAndFormatAndAnEmptyLevelIsGone) {
    EXPECT_EQ(PackTextureFingerprint(2, 3, 0x8058), (uint64_t{2} << 40) | (uint64_t{3} << 20) | 0x8058u);
    EXPECT_EQ(PackTextureFingerprint(0, 3, 0x8058), 0u);
    EXPECT_EQ(PackTextureFingerprint(2, -1, 0x8058), 0u);
}

}  // namespace
