// A Version Board card's picture over time: the row thumbnail when there is
// one, "Loading..." while it may still come, then the version's own picture
// read once, or "No picture" when it cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "versions/version_card_pictures.h"

namespace {

struct CardReads {
    std::vector<std::string> paths;
    uint32_t answer = 0;
    ReadCardPicture Hook() {
        return [this](const std::string& path) {
            paths.push_back(path);
            return answer;
        };
    }
};

}  // namespace

TEST(VersionCardPictures, WaitsForTheThumbnailThenReadsTheVersionOnce) {
    struct Case {
        const char* name;
        uint32_t read_answer;
        uint32_t texture_after;
        const char* text_after;
    };
    for (const Case& c : {Case{"readable", 42u, 42u, ""}, Case{"unreadable", 0u, 0u, kCardNoPicture}}) {
        SCOPED_TRACE(c.name);
        VersionCardPictures pictures;
        CardReads reads;
        reads.answer = c.read_answer;
        const CardPictureLook first = pictures.Look("/v/sh010_v001.exr", 0, 100.0, reads.Hook());
        EXPECT_EQ(first.texture, 0u);
        EXPECT_EQ(first.text, kCardPictureLoading);
        EXPECT_EQ(pictures.Look("/v/sh010_v001.exr", 0, 100.0 + kCardPictureWaitSeconds - 0.1, reads.Hook()).text,
                  kCardPictureLoading);
        EXPECT_TRUE(reads.paths.empty());
        for (double later : {kCardPictureWaitSeconds, kCardPictureWaitSeconds + 60.0}) {
            const CardPictureLook look = pictures.Look("/v/sh010_v001.exr", 0, 100.0 + later, reads.Hook());
            EXPECT_EQ(look.texture, c.texture_after);
            EXPECT_EQ(look.text, c.text_after);
        }
        EXPECT_EQ(reads.paths, std::vector<std::string>{"/v/sh010_v001.exr"});  // read once, never again
    }
}

TEST(VersionCardPictures, ARowThumbnailWinsAndEachVersionWaitsFromItsOwnFirstLook) {
    VersionCardPictures pictures;
    CardReads reads;
    reads.answer = 9;
    EXPECT_EQ(pictures.Look("/v/a.exr", 7, 0.0, reads.Hook()).texture, 7u);
    EXPECT_EQ(pictures.Look("/v/a.exr", 0, 1.0, reads.Hook()).text, kCardPictureLoading);  // its wait starts now
    EXPECT_EQ(pictures.Look("/v/b.exr", 0, 3.5, reads.Hook()).text, kCardPictureLoading);
    EXPECT_EQ(pictures.Look("/v/a.exr", 0, 4.5, reads.Hook()).texture, 9u);
    EXPECT_EQ(pictures.Look("/v/b.exr", 0, 4.5, reads.Hook()).text, kCardPictureLoading);
    // A thumbnail that comes late still takes the card's place.
    EXPECT_EQ(pictures.Look("/v/a.exr", 11, 5.0, reads.Hook()).texture, 11u);
    // Without a path or a reader there is nothing to read.
    EXPECT_EQ(pictures.Look("", 0, 0.0, reads.Hook()).text, kCardPictureLoading);
    EXPECT_EQ(pictures.Look("", 0, 10.0, reads.Hook()).text, kCardNoPicture);
    EXPECT_EQ(pictures.Look("/v/c.exr", 0, 0.0, nullptr).text, kCardPictureLoading);
    EXPECT_EQ(pictures.Look("/v/c.exr", 0, 10.0, nullptr).text, kCardNoPicture);
    EXPECT_EQ(reads.paths, (std::vector<std::string>{"/v/a.exr"}));
}
