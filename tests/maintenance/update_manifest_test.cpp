/*
 * Checks the rules an update manifest has to meet before it is used: how versions compare, what is
 * read from one platform's JSON block, and which signatures and test addresses are accepted. The
 * bodies are literals and the key pair is made in memory, so no server or folder is needed. The
 * tests share no state and can run in any order.
 */
#include "maintenance/update_manifest.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {

TEST(UpdateManifest, VersionRules) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Exactly three numeric parts are needed, and white space around them is dropped. The last
    // case is refused although 1234567890 would fit a signed 32-bit integer, so the limit is
    // tighter than the type's.
    const Case cases[] = {{" 2.1.0\n", true},    {"1.0.0630", true}, {"1.2", false},  {"1.2.3.4", false},
                          {"1.2.3-beta", false}, {"v1.2.3", false},  {"1..2", false}, {"1.2.1234567890", false}};
    for (const Case& c : cases) EXPECT_EQ(ParseVersionTriple(c.text).ok, c.ok) << c.text;
    // Parts compare as numbers: as text, 1.0.10 would sort before 1.0.9. For the same reason 0630
    // and 630 are equal, and a version that cannot be read never makes the other one newer.
    EXPECT_TRUE(IsNewerVersion("1.0.10", "1.0.9"));
    EXPECT_FALSE(IsNewerVersion("1.0.0630", "1.0.630"));
    EXPECT_FALSE(IsNewerVersion("2.0.0", "garbage"));
    // Setting a version aside also covers the older ones, so 1.3.9 stays quiet and 1.4.1 is
    // offered again.
    EXPECT_TRUE(IsIgnoredVersion("1.4.0", "1.4.0"));
    EXPECT_TRUE(IsIgnoredVersion("1.3.9", "1.4.0"));
    EXPECT_FALSE(IsIgnoredVersion("1.4.1", "1.4.0"));
    EXPECT_FALSE(IsIgnoredVersion("1.4.1", ""));
    // The public form has two parts, unlike the three that ParseVersionTriple asks for. Four
    // digits pass in the first part and five do not.
    for (const char* good : {"1.2", "2025.10"}) EXPECT_TRUE(IsPublicVersionText(good)) << good;
    for (const char* bad : {"1", "1.2.3", "12345.1", ".5", ""}) EXPECT_FALSE(IsPublicVersionText(bad)) << bad;
    // The same system gets a different key depending on the folder the program runs from.
    EXPECT_EQ(PlatformKey("linux", "/usr/bin"), "linux_rpm");
    EXPECT_EQ(PlatformKey("linux", "/home/u/Apps/DovraneReview"), "linux_sh");
}

TEST(UpdateManifest, ReadsThisPlatformsBlock) {
    struct Case {
        std::string body;
        int32_t status;
        std::string error;
    };
    // The status tells how far reading came: 1 for no JSON object, 2 for no block, 3 for no usable
    // version, 0 for success. A block for another platform is passed over, however new its
    // version.
    const Case cases[] = {
        {"", 1, "the manifest is not a JSON object"},
        {"[]", 1, "the manifest is not a JSON object"},
        {"{}", 2, "the manifest has no \"linux_sh\" block"},
        {R"({"linux_sh":"2.0.0"})", 2, "the manifest has no \"linux_sh\" block"},
        {R"({"linux_sh":{"version":3}})", 3, "the \"linux_sh\" block has no valid version"},
        {R"({"windows":{"version":"9.0.0"},"linux_sh":{"version":" 2.1.0\n"}})", 0, ""},
    };
    for (const Case& c : cases) {
        const ManifestResult result = ParseUpdateManifest(c.body, "linux_sh");
        EXPECT_EQ(result.status, c.status) << c.body;
        EXPECT_EQ(result.error, c.error) << c.body;
    }
    const ManifestResult read = ParseUpdateManifest(
        R"({"notes_url":"/notes.txt","public_version":"2.1","linux_sh":{"version":"2.1.0","url":"https://x/a.tar.gz",)"
        R"("sha256":"ab","size":1000,"notes_url":"","public_version":"2.1.0"}})",
        "linux_sh");
    EXPECT_EQ(read.manifest.size, 1000u);
    // The block's blank value does not hide the address given at the top level.
    EXPECT_EQ(read.manifest.notes_url, "/notes.txt");
    EXPECT_EQ(read.manifest.public_version, "");  // the block's three-part text is cleared, not replaced
    // Only a whole, non-negative JSON number counts as a size. Anything else becomes 0, which
    // CheckDownloadedInstaller refuses later, so a bad size cannot let a file through.
    for (const char* size : {"1.5e6", "-1", "\"1000\""}) {
        const std::string body = std::string(R"({"linux_sh":{"version":"2.1.0","size":)") + size + "}}";
        EXPECT_EQ(ParseUpdateManifest(body, "linux_sh").manifest.size, 0u) << size;
    }
}

TEST(UpdateManifest, SignatureMustMatchTheKeyAndEveryByte) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"),
                                                            EVP_PKEY_free);
    ASSERT_TRUE(key);
    std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PUBKEY(out.get(), key.get());
    char* data = nullptr;
    // data points into the BIO's own buffer, which has no terminating zero. The text is therefore
    // copied by its length while out is still alive.
    const long pem_size = BIO_get_mem_data(out.get(), &data);
    const std::string pem(data, static_cast<std::size_t>(pem_size));

    const std::string body = R"({"linux_sh":{"version":"9.9.9"}})";
    std::string signature(64, '\0');
    // Goes in as the room available and comes back as the bytes written. An Ed25519 signature has
    // 64 of them.
    std::size_t length = signature.size();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // The digest type has to be null for Ed25519, which hashes internally and signs the body in
    // one call.
    ASSERT_EQ(EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()), 1);
    ASSERT_EQ(EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                             reinterpret_cast<const unsigned char*>(body.data()), body.size()),
              1);
    EXPECT_TRUE(IsSignedBy(body, signature, pem));
    EXPECT_FALSE(IsSignedBy(body + " ", signature, pem));
    EXPECT_FALSE(IsSignedBy(body, signature, ShippedUpdateKey()));
    // A signature cut to 63 bytes and a key that is not PEM both have to end in a plain false.
    EXPECT_FALSE(IsSignedBy(body, signature.substr(0, 63), pem));
    EXPECT_FALSE(IsSignedBy(body, signature, "not a key"));

    // The host decides, not the scheme: loopback passes with http and https alike, while a file
    // address is refused.
    EXPECT_TRUE(UpdateTestManifestIsLocal("http://127.0.0.1:8080/latest.json"));
    EXPECT_TRUE(UpdateTestManifestIsLocal("https://localhost/latest.json"));
    EXPECT_FALSE(UpdateTestManifestIsLocal("https://updates.example.com/latest.json"));
    EXPECT_FALSE(UpdateTestManifestIsLocal("file:///tmp/latest.json"));
}

}  // namespace
