// What the start-up sets from the graphics driver's texts.
#include "app/startup/gpu_start_up.h"

#include <gtest/gtest.h>

#include "foundation/debug_log.h"
#include "media/cache/memory_budget.h"
#include "session/gl_device_identity.h"
#include "viewer/gpu_capabilities.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(GpuCapabilities, BptcFromVersionOrExtension) {
    struct Case {
        const char* version;
        const char* extensions;
        bool expected;
    };
    // Version 4.2 or later is enough by itself; below that an ARB or EXT extension must be listed.
    // The name has to match as a whole word, so the longer one ending in _extra does not count.
    for (const Case& c : {Case{"4.1 Metal", "GL_ARB_texture_compression_bptc", true}, Case{"4.2.0 NVIDIA", "", true},
                          Case{"4.5 (Compatibility Profile) Mesa 22.3.6", "", true},
                          Case{"3.0 Mesa", "GL_EXT_foo GL_EXT_texture_compression_bptc", true},
                          Case{"4.1", "GL_ARB_texture_compression_bptc_extra GL_X", false}, Case{"3.3", "", false},
                          Case{"", "", false}}) {
        SCOPED_TRACE(std::string(c.version) + " / " + c.extensions);
        EXPECT_EQ(HasBptcSupport(c.version, c.extensions), c.expected);
    }
}

TEST(GpuCapabilities, SharedMemoryAndIntelByName) {
    // The second argument is a memory size, with 0 leaving the decision to the renderer's name. A
    // given size outweighs the name in these cases: 256 MiB makes even an RTX 4090 count as
    // sharing, while 8 GiB makes llvmpipe count as not sharing.
    EXPECT_TRUE(GpuSharesSystemMemory("llvmpipe (LLVM 15.0.6, 256 bits)", 0));
    EXPECT_TRUE(GpuSharesSystemMemory("Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 0));
    EXPECT_TRUE(GpuSharesSystemMemory("Unknown card", 256ull << 20));
    EXPECT_FALSE(GpuSharesSystemMemory("NVIDIA GeForce RTX 3080/PCIe/SSE2", 0));
    EXPECT_FALSE(GpuSharesSystemMemory("NVIDIA GeForce RTX 3080/PCIe/SSE2", 10ull << 30));
    // The maker's name does not settle it: an Arc card has its own memory where UHD Graphics
    // shares the system's, and the two Radeon cases differ in the same way.
    EXPECT_FALSE(GpuSharesSystemMemory("Intel(R) Arc(TM) A770 Graphics", 0));
    EXPECT_TRUE(GpuSharesSystemMemory("Intel(R) UHD Graphics 770", 128ull << 20));
    EXPECT_FALSE(GpuSharesSystemMemory("llvmpipe (LLVM 15.0.6, 256 bits)", 8ull << 30));
    EXPECT_TRUE(GpuSharesSystemMemory("AMD Radeon 780M Graphics", 0));
    EXPECT_FALSE(GpuSharesSystemMemory("AMD Radeon RX 7900 XTX", 0));
    EXPECT_TRUE(GpuSharesSystemMemory("NVIDIA GeForce RTX 4090", 256ull << 20));

    // Either text may name Intel, in any mix of upper and lower case.
    EXPECT_TRUE(IsIntelGpu("", "Mesa INTEL(R) Xe Graphics"));
    EXPECT_TRUE(IsIntelGpu("Intel", "whatever"));
    EXPECT_TRUE(IsIntelGpu("iNtEl Open Source Technology Center", ""));
    EXPECT_FALSE(IsIntelGpu("NVIDIA Corporation", "GeForce"));
}

class GpuStartUp : public ::testing::Test {
protected:
    testsupport::TempDir appdata;
    // Declared after the folder because it needs its path. Members are destroyed in reverse, so
    // the variable is put back before the folder goes.
    testsupport::ScopedEnv env{"APPDATA", appdata.Path().string()};

    // The start-up sets these once a run; each case starts from a driver not yet read.
    void SetUp() override {
        detail::ResetDebugLogForTest();  // the next line opens this case's log
        SetSafeTextureUploadMode(false);
        SetGlDeviceIdentity("", "");
    }
    // Runs before the fixture's members are destroyed, so the log is reset while its folder still
    // exists.
    void TearDown() override { detail::ResetDebugLogForTest(); }

    std::string Log() {
        // Lines may still be buffered, so they are written out before the file is read.
        FlushDebugLog();
        return testsupport::ReadWholeFile(appdata / "DovraneReview" / "player_debug.log");
    }
};

TEST_F(GpuStartUp, IntelDriverWithoutBptc) {
    // The texts are version, extensions, vendor and renderer. Version 3.3 is below 4.2 and the one
    // extension is unrelated, so BPTC is off.
    ApplyGlDriverTexts({"3.3 Mesa", "GL_ARB_foo", "Intel", "Mesa Intel(R) HD Graphics 4000"});
    EXPECT_FALSE(BptcAvailable());
    EXPECT_TRUE(SafeTextureUploadMode());
    EXPECT_TRUE(GpuSharesSystemRam());
    EXPECT_EQ(ReadGlDeviceIdentity().renderer, "Mesa Intel(R) HD Graphics 4000");
    const std::string log = Log();
    EXPECT_NE(log.find("[GL] No BPTC texture compression on this GPU: the 'BC6H companion in VRAM' setting stays off."),
              std::string::npos);
    EXPECT_NE(log.find("OpenGL Vendor: Intel, Renderer: Mesa Intel(R) HD Graphics 4000"), std::string::npos);
    EXPECT_NE(log.find("[Memory] GPU shares the system RAM: its texture ring is counted in the ceiling"),
              std::string::npos);
    EXPECT_NE(log.find("Intel GPU detected (robust match). Enabling safe mode for texture uploads."),
              std::string::npos);
}

TEST_F(GpuStartUp, DedicatedCardWithBptc) {
    // The empty extension list leaves version 4.6 alone to turn BPTC on.
    ApplyGlDriverTexts({"4.6.0 NVIDIA 525", "", "NVIDIA Corporation", "NVIDIA GeForce RTX 3080/PCIe/SSE2"});
    EXPECT_TRUE(BptcAvailable());
    EXPECT_FALSE(SafeTextureUploadMode());
    EXPECT_FALSE(GpuSharesSystemRam());
    const std::string log = Log();
    EXPECT_EQ(log.find("[GL] No BPTC"), std::string::npos);
    EXPECT_NE(log.find("[Memory] GPU has its own memory"), std::string::npos);
}

TEST_F(GpuStartUp, NoVendorSkipsIdentity) {
    // BPTC is still decided from version 4.5, but without a vendor the renderer is neither stored
    // nor logged. Safe mode stays off too, although IsIntelGpu would accept this renderer's name.
    ApplyGlDriverTexts({"4.5", "", "", "Intel renderer"});
    EXPECT_TRUE(BptcAvailable());
    EXPECT_FALSE(SafeTextureUploadMode());
    EXPECT_EQ(ReadGlDeviceIdentity().renderer, "");
    EXPECT_EQ(Log().find("OpenGL Vendor"), std::string::npos);
}

}  // namespace
