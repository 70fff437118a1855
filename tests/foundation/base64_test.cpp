#include "foundation/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct EncodingVector {
    std::string bytes;
    std::string standard;
    std::string urlSafe;
};

// RFC 4648 section 10, plus bytes that use the two alphabet-specific characters.
const std::vector<EncodingVector> kVectors = {
    {"", "", ""},
    {"f", "Zg==", "Zg"},
    {"fo", "Zm8=", "Zm8"},
    {"foo", "Zm9v", "Zm9v"},
    {"foob", "Zm9vYg==", "Zm9vYg"},
    {"fooba", "Zm9vYmE=", "Zm9vYmE"},
    {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
    {std::string("\xFB\xFF", 2), "+/8=", "-_8"},
    {std::string("\x00\x00\x00", 3), "AAAA", "AAAA"},
};

std::vector<std::uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Base64Encode, MatchesReferenceVectorsInEveryForm) {
    for (const auto& v : kVectors) {
        SCOPED_TRACE(v.standard);
        EXPECT_EQ(Base64Encode(v.bytes), v.standard);
        EXPECT_EQ(Base64EncodeBytes(reinterpret_cast<const std::uint8_t*>(v.bytes.data()), v.bytes.size()), v.standard);
        EXPECT_EQ(Base64UrlEncode(v.bytes), v.urlSafe);
    }
}

TEST(Base64Decode, ReadsReferenceVectors) {
    for (const auto& v : kVectors) {
        EXPECT_EQ(Base64Decode(v.standard), v.bytes) << v.standard;
    }
}

TEST(Base64Decode, IsLenient) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"Zm9v\r\nYmFy", "foobar"},   // line breaks ignored
        {" Zm 9v Ym Fy ", "foobar"},  // spaces ignored
        {"Zg==Zm8=", "f"},            // stops at the first pad: a second block is not read
        {"Zm9vYg", "foob"},           // missing padding is fine
        {"Z", ""},                    // leftover bits are dropped
        {"-_8", ""},                  // URL-safe characters carry no value here
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
    }
}

TEST(Base64DecodeStrict, AcceptsCanonicalText) {
    for (const auto& v : kVectors) {
        std::vector<std::uint8_t> out{9, 9};
        EXPECT_TRUE(Base64DecodeStrict(v.standard, 64, out)) << v.standard;
        EXPECT_EQ(out, BytesOf(v.bytes)) << v.standard;
    }
    std::string every;
    for (int i = 0; i < 256; ++i) {
        every.push_back(static_cast<char>(i));
    }
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(Base64DecodeStrict(Base64Encode(every), every.size(), out));
    EXPECT_EQ(out, BytesOf(every));
}

TEST(Base64DecodeStrict, RefusesAnythingNotCanonical) {
    const std::vector<std::string> refused = {
        "Zm9",        // length not a multiple of four
        "Zm9vYg=",    // likewise
        "Zm 9",       // white space
        "Zm9v\nZm8",  // line break
        "Zg==Zm9v",   // pad in a group that is not the last
        "Z===",       // pad in the second position
        "Zm=v",       // pad in the third position without one in the fourth
        "====",
        "Zh==",         // unused low bits of the second character set
        "Zm9=",         // unused low bits of the third character set
        "Zm-_",         // URL-safe alphabet
        "Zm9v\x80Zm9",  // byte outside ASCII
    };
    for (const auto& text : refused) {
        std::vector<std::uint8_t> out{1, 2, 3};
        EXPECT_FALSE(Base64DecodeStrict(text, 64, out)) << text;
        EXPECT_TRUE(out.empty()) << text;
    }
}

TEST(Base64DecodeStrict, EnforcesTheMaximumSize) {
    const std::string thirtyTwo(32, '\x5A');
    const std::string thirtyThree(33, '\x5A');
    const std::string thirtySix(36, '\x5A');
    ASSERT_EQ(Base64Encode(thirtyTwo).size(), 44u);
    ASSERT_EQ(Base64Encode(thirtyThree).size(), 44u);

    std::vector<std::uint8_t> out;
    EXPECT_TRUE(Base64DecodeStrict(Base64Encode(thirtyTwo), 32, out));
    EXPECT_EQ(out.size(), 32u);

    out = {7};
    EXPECT_FALSE(Base64DecodeStrict(Base64Encode(thirtyThree), 32, out));
    EXPECT_TRUE(out.empty());

    out = {7};
    EXPECT_FALSE(Base64DecodeStrict(Base64Encode(thirtySix), 32, out));
    EXPECT_TRUE(out.empty());

    EXPECT_TRUE(Base64DecodeStrict("", 0, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(Base64DecodeStrict("Zg==", 0, out));
}

}  // namespace
