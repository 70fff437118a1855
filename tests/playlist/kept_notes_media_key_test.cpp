#include "playlist/media_key.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KeyCase {
    const char* path;
    const char* key;
};

TEST(MediaKeyTest, FrameDigitsOfPicturesBecomeOneMarkAndCaseIsKept) {
    const KeyCase cases[] = {
        {R"(/Shots/SH010/plate.1001.exr)", "/Shots/SH010/plate.#.exr"},
        {"/shots/sh010/plate.1017.exr", "/shots/sh010/plate.#.exr"},
        {"/a/img_0042.png", "/a/img_#.png"},
        {"/a/0001.exr", "/a/#.exr"},
        {"/a/plate.7.exr", "/a/plate.#.exr"},   // one clean digit is a frame
        {"/a/shotA0012.exr", "/a/shotA#.exr"},  // four glued digits are a frame
        {"/a/shot101.exr", "/a/shot101.exr"},   // three glued digits are not
        {"/a/shot_v012.exr", "/a/shot_v012.exr"},
        {"/a/shot_v0012.exr", "/a/shot_v0012.exr"},            // a version, not a frame
        {"/a/take.1234567890.exr", "/a/take.1234567890.exr"},  // ten digits
        {"/a/clip_0042.mov", "/a/clip_0042.mov"},              // movies are never sequences
        {"/a/CLIP_0042.MOV", "/a/CLIP_0042.MOV"},
        {"/a.0001/name", "/a.0001/name"},  // a dot in a folder plays no part
        {"/a/.0001", "/a/.0001"},
        {"/a/plate.0001.", "/a/plate.0001."},
        {"plate.0001.exr", "plate.#.exr"},
        {"", ""},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(MediaKeyOf(c.path), c.key) << c.path;
}

TEST(MediaKeyTest, OneSequenceOneKeyButLetterCaseMakesTwoMedia) {
    EXPECT_EQ(MediaKeyOf("/s/plate.0001.exr"), MediaKeyOf("/s/plate.0420.exr"));
    EXPECT_NE(MediaKeyOf("/s/Shot.mov"), MediaKeyOf("/s/shot.mov"));
    EXPECT_NE(MediaKeyOf("/s/Plate.0001.exr"), MediaKeyOf("/s/plate.0001.exr"));
}

}  // namespace
