// The upload of a finished proxy: the address read from what the script
// printed, the address kept out of the log, and the script run with the proxy
// and the session id as plain arguments.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "export/proxy_upload.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ProxyUpload, TheAddressIsWhatFollowsTheMarker) {
    struct Case {
        const char* output;
        const char* address;
    };
    const Case cases[] = {
        {"uploading...\nPRE-SIGNED URL: https://store.example/p.mp4?sig=1 \r\n", "https://store.example/p.mp4?sig=1"},
        {"PRE-SIGNED URL: a", "a"},              // 17 bytes: long enough
        {"PRE-SIGNED URL:", ""},                 // under 16 bytes
        {"no address was made\n", ""},
        {"PRE-SIGNED URL: one\nPRE-SIGNED URL: two", "one\nPRE-SIGNED URL: two"},  // the first marker counts
    };
    for (const Case& c : cases) EXPECT_EQ(ProxyUploadAddress(c.output), c.address) << c.output;
}

TEST(ProxyUpload, TheLogLeavesTheAddressOut) {
    EXPECT_EQ(OutputWithoutAddress("sent 3 parts\nPRE-SIGNED URL: https://s/x?sig=secret\ndone\n"),
              "sent 3 parts\nPRE-SIGNED URL: \ndone\n");
    EXPECT_EQ(OutputWithoutAddress("no marker"), "no marker");
}

TEST(ProxyUpload, TheScriptGetsTheProxyAndSessionAsPlainArguments) {
    testsupport::TempDir dir;
    const std::filesystem::path script = dir / "upload.py";
    {
        std::ofstream out(script);
        out << "import sys\n"
               "print('args', len(sys.argv) - 1)\n"
               "print('PRE-SIGNED URL: https://store.example/' + sys.argv[2] + '/' + sys.argv[1].split('/')[-1])\n";
    }
    ::setenv("DOVRANE_TEST_PROXY_UPLOAD_SCRIPT", script.c_str(), 1);
    // A name a shell would split or expand reaches the script whole.
    const ProxyUpload upload = UploadProxy((dir / "S1_a b$(x).mp4").string(), "S1");
    EXPECT_TRUE(upload.ran);
    EXPECT_NE(upload.output.find("args 2"), std::string::npos) << upload.output;
    EXPECT_EQ(upload.address, "https://store.example/S1/S1_a b$(x).mp4");

    ::setenv("DOVRANE_TEST_PROXY_UPLOAD_SCRIPT", (dir / "missing.py").c_str(), 1);
    const ProxyUpload missing = UploadProxy((dir / "p.mp4").string(), "S1");
    EXPECT_FALSE(missing.ran);
    EXPECT_TRUE(missing.address.empty());
    ::unsetenv("DOVRANE_TEST_PROXY_UPLOAD_SCRIPT");
}

}  // namespace
