// The identity texts: initials, author stamps and the e-mail checks.
#include <gtest/gtest.h>

#include <string>

#include "settings/user_identity.h"

namespace {

TEST(UserIdentityTexts, InitialsAreTheFirstLettersOfTwoWordsOrOfOneWordUpperCased) {
    struct Case {
        const char* name;
        const char* initials;
    } const cases[] = {
        {"Anna", "AN"},
        {"Mira Okafor", "MO"},
        {"Ana M\xC3\xBCller", "AM"},
        {"  \xC3\xA9lise  du Pont",
         "\xC3\x89"
         "D"},  // a two-byte letter stays whole
        {"\xD0\x94\xD0\xB0\xD1\x80\xD1\x8C\xD1\x8F \xD0\xBC\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB7",
         "\xD0\x94\xD0\x9C"},  // Дарья мороз -> ДМ
        {" \xC3\x9F"
         "x",
         "\xC3\x9F"
         "X"},  // ß has no capital here
        {"", "ME"},
        {" \xC2\xA0\t", "ME"},
        {"\xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1", "\xCE\xA3\xCE\x9F"},  // σοφία -> ΣΟ
        {"\xD0\xB6\xD1\x91", "\xD0\x96\xD0\x81"},                          // жё -> ЖЁ
        {"\xC4\x81\xC4\xBA", "\xC4\x80\xC4\xB9"},                          // āĺ: even and odd capital pairs
        {"\xC3\xBF"
         "a",
         "\xC5\xB8"
         "A"},  // ÿ -> Ÿ
        {"\xFF"
         "b",
         "\xEF\xBF\xBD"
         "B"},                                                     // an ill-formed byte reads as U+FFFD
        {"\xEF\xBC\xA1\xEF\xBD\x82", "\xEF\xBC\xA1\xEF\xBC\xA2"},  // full-width Ab -> AB
    };
    for (const Case& c : cases) EXPECT_EQ(InitialsOf(c.name), c.initials) << c.name;
}

TEST(UserIdentityTexts, AuthorStampsNameOnlyOthersThanTheSystemUser) {
    EXPECT_EQ(MakeAuthorStamp("", 0x123456, "ana").name, "");
    const AuthorStamp own = MakeAuthorStamp("ana", 0x123456, "ana");
    EXPECT_EQ(own.name, "");
    EXPECT_EQ(own.rgb, -1);
    const AuthorStamp spaced = MakeAuthorStamp("ana ", 0x7F123456, "ana");
    EXPECT_EQ(spaced.name, "ana ");
    EXPECT_EQ(spaced.rgb, 0x123456);
    EXPECT_EQ(MakeAuthorStamp("Ben", -1, "ana").rgb, -1);
    // Direction controls and control characters are dropped; nothing but them leaves no name.
    EXPECT_EQ(MakeAuthorStamp("\xE2\x80\xAE\xE2\x81\xA6", 1, "ana").name, "");
    EXPECT_EQ(MakeAuthorStamp("B\x01"
                              "en\xE2\x80\x8F",
                              1, "ana")
                  .name,
              "Ben");
    EXPECT_EQ(MakeAuthorStamp("   ", 1, "ana").name, "");
    // Cut to 128 bytes at a character start: 43 three-byte characters are 129 bytes.
    std::string long_name;
    for (int i = 0; i < 43; ++i) long_name += "\xE2\x82\xAC";
    EXPECT_EQ(MakeAuthorStamp(long_name, 1, "ana").name.size(), 126u);
}

TEST(UserIdentityTexts, PlausibleEmails) {
    struct Case {
        const char* text;
        bool plausible;
    } const cases[] = {
        {"a@b", true}, {"ana@studio.example", true}, {"@ab", false}, {"ab@", false}, {"a@b@c", false}, {"a b@c", false},
        {"a@", false}, {"a\x7F@b", false},           {"ab", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPlausibleEmail(c.text), c.plausible) << c.text;
    EXPECT_FALSE(IsPlausibleEmail(std::string(250, 'a') + "@b.cd"));
}

TEST(UserIdentityTexts, PublicGoogleMailAddresses) {
    EXPECT_TRUE(IsPublicGoogleMailAddress("ana@gmail.com"));
    EXPECT_TRUE(IsPublicGoogleMailAddress(" \tana@GMail.COM "));
    EXPECT_TRUE(IsPublicGoogleMailAddress("ana@googlemail.com"));
    EXPECT_FALSE(IsPublicGoogleMailAddress("@gmail.com"));
    EXPECT_FALSE(IsPublicGoogleMailAddress("ana@studio.example"));
    EXPECT_FALSE(IsPublicGoogleMailAddress("ana@gmail.com.example"));
    EXPECT_FALSE(IsPublicGoogleMailAddress(""));
}

TEST(UserIdentityTexts, ProfileIdentityFallsBackToTheSystemName) {
    EXPECT_EQ(ResolveProfileIdentity({" Ana ", " ana@x "}, "root"), (UserIdentity{"Ana", "ana@x"}));
    EXPECT_EQ(ResolveProfileIdentity({"\xC2\xA0 ", ""}, "root"), (UserIdentity{"root", ""}));
    EXPECT_EQ(ResolveProfileIdentity({"", ""}, ""), (UserIdentity{"User", ""}));
}

// The channels are the hash's decimal digit pairs: "Ana Reviewer" hashes to
// ...09|91|00, so red 0.3, green 0.755 and blue 0.345.
TEST(UserIdentityTexts, AnUnsignedNameGetsTheColourOfItsHash) {
    const std::array<float, 4> colour = ColourOfDisplayName("Ana Reviewer");
    EXPECT_FLOAT_EQ(colour[0], 0.3f);
    EXPECT_FLOAT_EQ(colour[1], 0.755f);
    EXPECT_FLOAT_EQ(colour[2], 0.345f);
    EXPECT_FLOAT_EQ(colour[3], 1.0f);
}

}  // namespace
