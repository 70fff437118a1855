#include "media/cache/texture_guard.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A guard that is on, with owners given by a table the test can change.
class TextureGuardTest : public ::testing::Test {
protected:
    TextureGuard guard_;
    std::map<uint32_t, std::string> owner_of_;
    std::vector<uint32_t> deleted_;

    void SetUp() override {
        guard_.on = true;
        guard_.owner_tag = [this](uint32_t texture) { return owner_of_[texture]; };
        guard_.delete_texture = [this](uint32_t texture) { deleted_.push_back(texture); };
    }
};

TEST_F(TextureGuardTest, DeletesOnlyTexturesAdoptedByTheirOwner) {
    owner_of_ = {{1, "timeline"}, {2, "timeline"}};
    AdoptGuardedTexture(guard_, 1);
    AdoptGuardedTexture(guard_, 2);
    AdoptGuardedTexture(guard_, 0);
    EXPECT_EQ(guard_.owners.size(), 2u);

    owner_of_[2] = "viewer";  // the id was reused by another owner since
    ReleaseGuardedTexture(guard_, 1, "test");
    ReleaseGuardedTexture(guard_, 2, "test");
    ReleaseGuardedTexture(guard_, 1, "test");  // already freed
    ReleaseGuardedTexture(guard_, 3, "test");  // never adopted
    ReleaseGuardedTexture(guard_, 0, "test");
    EXPECT_EQ(deleted_, std::vector<uint32_t>{1});
}

TEST_F(TextureGuardTest, AGuardThatIsOffDeletesWhatItIsGiven) {
    guard_.on = false;
    AdoptGuardedTexture(guard_, 4);
    EXPECT_TRUE(guard_.owners.empty());
    ReleaseGuardedTexture(guard_, 4, "test");
    ReleaseGuardedTexture(guard_, 0, "test");
    EXPECT_EQ(deleted_, std::vector<uint32_t>{4});
}

}  // namespace
