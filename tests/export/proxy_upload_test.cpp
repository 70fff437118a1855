// The upload of a finished proxy: the address read from what the script
// printed, the address kept out of the log, the script run with the proxy
// and the session id as plain arguments, and which script may run at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "export/proxy_upload.h"
#include "platform/test_hooks.h"
#include "platform/trusted_file.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ProxyUpload, TheAddressIsWhatFollowsTheMarker) {
    struct Case {
        const char* output;
        const char* address;
    };
    const Case cases[] = {
        {"uploading...\nPRE-SIGNED URL: https://store.example/p.mp4?sig=1 \r\n", "https://store.example/p.mp4?sig=1"},
        {"PRE-SIGNED URL: a", "a"},  // 17 bytes: long enough
        {"PRE-SIGNED URL:", ""},     // under 16 bytes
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

void UseUploadScript(const std::string& path) {
    TestHooks hooks = ActiveTestHooks();
    hooks.proxy_upload_script = path;
    SetTestHooks(hooks);
}

void WriteScript(const std::filesystem::path& path, const char* text) {
    std::ofstream out(path);
    out << text;
}

TEST(ProxyUpload, TheScriptGetsTheProxyAndSessionAsPlainArguments) {
    testsupport::TempDir dir;
    const std::filesystem::path script = dir / "upload.py";
    WriteScript(script,
                "import sys\n"
                "print('args', len(sys.argv) - 1)\n"
                "print('PRE-SIGNED URL: https://store.example/' + sys.argv[2] + '/' + sys.argv[1].split('/')[-1])\n");
    UseUploadScript(script.string());
    // A name a shell would split or expand reaches the script whole.
    const ProxyUpload upload = UploadProxy((dir / "S1_a b$(x).mp4").string(), "S1");
    EXPECT_TRUE(upload.ran);
    EXPECT_NE(upload.output.find("args 2"), std::string::npos) << upload.output;
    EXPECT_EQ(upload.address, "https://store.example/S1/S1_a b$(x).mp4");

    UseUploadScript((dir / "missing.py").string());
    const ProxyUpload missing = UploadProxy((dir / "p.mp4").string(), "S1");
    EXPECT_FALSE(missing.ran);
    EXPECT_TRUE(missing.address.empty());
    UseUploadScript("");
}

// The program's folder under a private folder of the test's own (the temp
// folder's parents are safe: /tmp is sticky).
struct InstallTree {
    testsupport::TempDir dir;
    std::filesystem::path bin = dir / "prefix" / "bin";
    InstallTree() {
        std::filesystem::create_directories(bin);
        std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
        for (const auto& folder : {dir / "prefix", bin})
            std::filesystem::permissions(folder, std::filesystem::perms(0755));
    }
    void Place(const std::filesystem::path& folder) const {
        WriteScript(folder / "r2_upload.py", "print('hi')\n");
        std::filesystem::permissions(folder / "r2_upload.py", std::filesystem::perms(0644));
    }
};

TEST(ProxyUploadScript, OnlyTheProgramsOwnFolderCounts) {
    InstallTree tree;
    tree.Place(tree.dir / "prefix");  // a folder above the program's
    EXPECT_EQ(ProxyUploadScriptIn(tree.bin.string()), "") << "a script above the program's folder is never run";
    tree.Place(tree.bin);
    EXPECT_EQ(ProxyUploadScriptIn(tree.bin.string()), (tree.bin / "r2_upload.py").string());
    EXPECT_EQ(ProxyUploadScriptIn(""), "");
}

TEST(ProxyUploadScript, AScriptOthersCouldWriteIsRefused) {
    using std::filesystem::perms;
    struct Case {
        const char* what;
        perms script;
        perms bin;
        perms prefix;
        bool runs;
    };
    const Case cases[] = {
        {"all private", perms(0644), perms(0755), perms(0755), true},
        {"the script group-writable", perms(0664), perms(0755), perms(0755), false},
        {"the script world-writable", perms(0646), perms(0755), perms(0755), false},
        {"the program's folder group-writable", perms(0644), perms(0775), perms(0755), false},
        {"a folder above world-writable", perms(0644), perms(0755), perms(0777), false},
        {"a folder above world-writable but sticky", perms(0644), perms(0755), perms(01777), true},
    };
    for (const Case& c : cases) {
        InstallTree tree;
        tree.Place(tree.bin);
        std::filesystem::permissions(tree.bin / "r2_upload.py", c.script);
        std::filesystem::permissions(tree.bin, c.bin);
        std::filesystem::permissions(tree.dir / "prefix", c.prefix);
        EXPECT_EQ(!ProxyUploadScriptIn(tree.bin.string()).empty(), c.runs) << c.what;
    }
}

TEST(ProxyUploadScript, AnotherAccountsFileOrFolderIsRefused) {
    const uid_t me = 1000;
    struct Case {
        PathStepRights step;
        bool folder;
        bool safe;
    };
    const Case cases[] = {
        {{0, 0755}, true, true},                                 // root's
        {{me, 0700}, true, true},                                // mine
        {{1001, 0755}, true, false},                             // another account's, even unwritable to me
        {{1001, 0644}, false, false}, {{0, 01777}, true, true},  // sticky, as /tmp
        {{0, 01777}, false, false},                              // the sticky bit guards no file
        {{me, 0620}, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepSafeFrom(c.step, me, c.folder), c.safe)
            << "owner " << c.step.owner << ", mode " << std::oct << c.step.mode << (c.folder ? " folder" : " file");
}

}  // namespace
