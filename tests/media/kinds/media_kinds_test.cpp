#include <gtest/gtest.h>

#include <set>
#include <string>

#include "media/kinds/media_kinds.h"

namespace {

TEST(MediaKindQuestions, MovieFileNamesEndInAMovieExtensionOfTheFileItself) {
    for (const char* yes : {"shot.MOV", "a/b.M2TS", "c:\\x\\take.mts", "reel.webm"})
        EXPECT_TRUE(IsMovieFileName(yes)) << yes;
    for (const char* no : {"take.mov.bak", "folder.mov/frame", "folder.mov\\frame", "clip.", "clip", "", "a.r3d"})
        EXPECT_FALSE(IsMovieFileName(no)) << no;
}

TEST(MediaKindQuestions, OwnPictureExtensionInAnyCaseOfTheFileName) {
    for (const char* yes : {"/shots/a.kvbx", "A.KVBX", "/x.y/plate.Kvbx"})
        EXPECT_TRUE(HasOwnPictureExtension(yes)) << yes;
    for (const char* no : {"/shots/.kvbx", "/shots.kvbx/plate", "plate.kvbx.exr", "kvbx", ""}) {
        EXPECT_FALSE(HasOwnPictureExtension(no)) << no;
    }
}

TEST(MediaKindQuestions, PickByLinearExtension) {
    struct Case {
        const char* path;
        int32_t expected;
    };
    const Case cases[] = {
        {"render.EXR", 1}, {R"(D:\dir.exr\file)", 2}, {"no_dot", 2}, {"plate.kvbx", 1}, {"sky.hdri", 1},
        {"sky.HDR", 1},    {"clip.mov", 2},           {"", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(PickByLinearExtension(c.path, 1, 2), c.expected) << c.path;
}

TEST(MediaKindQuestions, MovieExtensionsAreExactAndTheBareOnlyKindRefusesItsDot) {
    for (const char* yes : {"mov", ".mov", "mp4", ".braw", "ari", "swf", "3gp", ".ts"})
        EXPECT_TRUE(IsMovieExtension(yes)) << yes;
    for (const char* no : {".MOV", "MOV", ".swf", "exr", "", ".", "movx", "..mov", "mts"})
        EXPECT_FALSE(IsMovieExtension(no)) << no;
}

TEST(MediaKindQuestions, ANameMentionsAnExtensionAnywhereInAnyCase) {
    EXPECT_TRUE(NameMentionsExtensionWithRole("/shots/A.EXR", kFloatThumbnail));
    EXPECT_TRUE(NameMentionsExtensionWithRole("/shots/plate.exr.png", kFloatThumbnail));
    EXPECT_TRUE(NameMentionsExtensionWithRole("/shots.dpx/frame.png", kFloatThumbnail));
    EXPECT_FALSE(NameMentionsExtensionWithRole("/shots/exr.png", kFloatThumbnail));
    EXPECT_FALSE(NameMentionsExtensionWithRole("", kFloatThumbnail));
}

TEST(MediaKindQuestions, ATextEndsWithAnExtensionInAnyCase) {
    for (const char* yes : {"/shots/a.kvbx", "A.KVBX", "/shots/.kvbx", ".kvbx"})
        EXPECT_TRUE(EndsWithExtensionWithRole(yes, kOwnPicture)) << yes;
    for (const char* no : {"kvbx", "/shots.kvbx/plate", "plate.kvbx.exr", "plate.xkvbx.", ""})
        EXPECT_FALSE(EndsWithExtensionWithRole(no, kOwnPicture)) << no;
    EXPECT_FALSE(EndsWithExtensionWithRole("a.exr", 0)) << "no role asks for nothing";
}

// A second declaration of an extension would be shadowed by the first in
// every answer, so the list must name each once, as the questions compare it.
TEST(MediaKindList, EachExtensionIsDeclaredOnceInLowerCaseWithoutItsDot) {
    std::set<std::string> seen;
    for (const MediaKind& kind : MediaKinds()) {
        EXPECT_FALSE(kind.name.empty());
        bool any = false;
        for (const KindExtension& extension : kind.extensions) {
            if (extension.name.empty()) {
                EXPECT_EQ(extension.roles, 0u) << kind.name;
                continue;
            }
            any = true;
            const std::string name(extension.name);
            EXPECT_TRUE(seen.insert(name).second) << name << " is declared twice";
            EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos) << name;
            EXPECT_NE(extension.roles, 0u) << name;
        }
        EXPECT_TRUE(any) << kind.name << " declares no extension";
    }
}

TEST(MediaKindList, ExtensionsLeadToTheirKindAndUnknownOnesToNone) {
    ASSERT_NE(MediaKindOfExtension("jpeg"), nullptr);
    EXPECT_EQ(MediaKindOfExtension("jpeg"), MediaKindOfExtension("jpg"));
    EXPECT_EQ(MediaKindOfExtension("jpeg")->content, FileKind::Jpeg);
    for (const char* unknown : {"", "JPG", ".jpg", "xcf", "kvor"}) {
        EXPECT_EQ(MediaKindOfExtension(unknown), nullptr) << unknown;
        EXPECT_EQ(RolesOfExtension(unknown), 0u) << unknown;
        EXPECT_FALSE(ExtensionHasRole(unknown, kMovie)) << unknown;
    }
    EXPECT_FALSE(ExtensionHasRole("exr", 0));
    EXPECT_TRUE(ExtensionHasRole("exr", kDropStill | kHighDepth));
    EXPECT_FALSE(ExtensionHasRole("exr", kDropStill | kMovie));
}

}  // namespace
