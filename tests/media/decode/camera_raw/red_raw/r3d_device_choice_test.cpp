/*
 * Checks how a machine's OpenCL devices are ordered for R3D decoding and how the choice is put
 * into words. A small builder makes device records by hand instead of listing real ones. One table
 * passes device lists, a display identity and an environment value to ChooseR3dOpenClDevice and
 * compares the whole order and the exact reason. A second test calls the vendor, description and
 * display helpers directly.
 */
#include <gtest/gtest.h>

#include "media/decode/camera_raw/red_raw/r3d_gpu_context.h"

namespace {

OpenClGpuDevice Gpu(const char* name, uint32_t vendorId, bool integrated, uint64_t megabytes, uint32_t units = 16,
                    const char* platform = "Plat") {
    OpenClGpuDevice device;
    device.deviceName = name;
    device.platformName = platform;
    device.vendorId = vendorId;
    device.integrated = integrated;
    device.globalMemoryBytes = megabytes * 1024 * 1024;
    device.computeUnits = units;
    return device;
}

// The order holds indices into the device list, best first: {1, 0} puts the second device ahead of
// the first. Where the reason describes a device, it is the one at the front of the order.
struct ChoiceCase {
    const char* label;
    std::vector<OpenClGpuDevice> devices;
    DisplayIdentity display;
    std::string variable;
    std::vector<std::size_t> order;
    std::string reason;
};

TEST(R3dDeviceChoice, OrdersDevicesByTheRulesInTurn) {
    const OpenClGpuDevice intel = Gpu("Iris Xe", 0x8086, true, 4096);
    const OpenClGpuDevice amd = Gpu("Radeon Pro W6800", 0x1002, false, 32768);
    const OpenClGpuDevice nvidia = Gpu("RTX A4000", 0x10DE, false, 16384);
    const OpenClGpuDevice nvidiaBig = Gpu("RTX A6000", 0x10DE, false, 49152);
    const OpenClGpuDevice nvidiaMoreUnits = Gpu("RTX A4000 b", 0x10DE, false, 16384, 48);
    // Rows with conflicting facts show which rule is compared first. In the vendor rank row the
    // leading card has 16384 MB against 32768 MB, so vendor comes before memory; the display row
    // holds the same pair and turns it round because the display names the other card.
    const std::vector<ChoiceCase> cases = {
        {"none", {}, {}, "", {}, "no OpenCL GPU device"},
        {"first keeps the loader's order",
         {intel, nvidia},
         {},
         "FIRST",
         {0, 1},
         "DOVRANE_R3D_OPENCL_DEVICE=first: the ICD loader's order"},
        {"discrete before integrated", {intel, amd}, {}, "", {1, 0}, "discrete, AMD"},
        {"lone integrated", {intel}, {}, "", {0}, "integrated (no discrete card offered OpenCL), Intel"},
        {"named beats discrete",
         {amd, intel},
         {},
         "iris",
         {1, 0},
         "named by DOVRANE_R3D_OPENCL_DEVICE, integrated, Intel"},
        {"named by platform",
         {amd, Gpu("X", 0x10DE, false, 1, 1, "Special CL")},
         {},
         "special",
         {1, 0},
         "named by DOVRANE_R3D_OPENCL_DEVICE, discrete, NVIDIA"},
        {"display card first",
         {nvidia, amd},
         {"AMD", "Radeon Pro W6800"},
         "",
         {1, 0},
         "discrete, drives the display, AMD"},
        {"not the display's card",
         {nvidia},
         {"Mesa", "llvmpipe"},
         "",
         {0},
         "discrete, not the display's card (Mesa), NVIDIA"},
        {"vendor rank: NVIDIA before AMD", {amd, nvidia}, {}, "", {1, 0}, "discrete, NVIDIA"},
        {"more memory first", {nvidia, nvidiaBig}, {}, "", {1, 0}, "discrete, NVIDIA"},
        {"more compute units on equal memory", {nvidia, nvidiaMoreUnits}, {}, "", {1, 0}, "discrete, NVIDIA"},
        {"ties keep the loader's order", {nvidia, nvidia}, {}, "", {0, 1}, "discrete, NVIDIA"},
    };
    for (const ChoiceCase& c : cases) {
        const R3dDeviceChoice choice = ChooseR3dOpenClDevice(c.devices, c.display, c.variable);
        EXPECT_EQ(choice.order, c.order) << c.label;
        EXPECT_EQ(choice.reason, c.reason) << c.label;
    }
}

TEST(R3dDeviceChoice, VendorClassesRanksAndDescriptions) {
    // A known vendor id is enough with an empty name, and with id 0 the class comes from the name.
    EXPECT_EQ(GpuVendorClass(0x10DE, ""), 0);
    EXPECT_EQ(GpuVendorClass(0, "Advanced Micro Devices, Inc."), 1);
    EXPECT_EQ(GpuVendorClass(0, "Intel(R) Corporation"), 2);
    EXPECT_EQ(GpuVendorClass(0, "Mesa llvmpipe"), 3);
    // Rank is not class: class 3, for names that match no vendor, ranks 2 and so goes ahead of
    // class 2, which ranks 3.
    EXPECT_EQ(GpuVendorRank(0), 0);
    EXPECT_EQ(GpuVendorRank(1), 1);
    EXPECT_EQ(GpuVendorRank(3), 2);
    EXPECT_EQ(GpuVendorRank(2), 3);
    EXPECT_EQ(DescribeOpenClDevice(Gpu("RTX A4000", 0x10DE, false, 16384, 48, "NVIDIA CUDA")),
              "RTX A4000 (NVIDIA CUDA; discrete, 16384 MB, 48 CU)");
    // An empty display identity matches no card. Otherwise the device name may be just part of the
    // renderer text, as "RTX" is here.
    EXPECT_FALSE(DrivesDisplay(Gpu("RTX", 0x10DE, false, 1), {}));
    EXPECT_TRUE(DrivesDisplay(Gpu("RTX", 0x10DE, false, 1), {"NVIDIA Corporation", "RTX A4000/PCIe"}));
}

}  // namespace
