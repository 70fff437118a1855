// The loader reads its vendor folder once per process: each case runs in a
// process of its own.
#include "platform/opencl_devices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;

TEST(OpenClListing, NoVendorDriverListsNoPlatform) {
    TempDir vendors;
    // An empty vendor folder hides the drivers installed on the machine, so the result is the same
    // everywhere.
    const ScopedEnv only(std::string("OCL_ICD_VENDORS"), vendors.Path().string());
    const OpenClListing listing = ListOpenClGpuDevices();
    // Having no platform comes back as an error code, CL_PLATFORM_NOT_FOUND_KHR, and not as a
    // success with a count of 0.
    EXPECT_EQ(listing.countError, -1001) << OpenClErrorText(listing.countError);
    EXPECT_EQ(listing.platformCount, 0u);
    EXPECT_TRUE(listing.devices.empty());
}

TEST(OpenClListing, ACpuOnlyDriverListsItsPlatformAndNoGpu) {
    const std::filesystem::path pocl = "/etc/OpenCL/vendors/pocl.icd";
    if (!std::filesystem::exists(pocl)) SKIP_MISSING() << "needs pocl-opencl-icd";
    TempDir vendors;
    // The .icd file only names the driver's library, so copying it is enough to offer this driver
    // and hide the others.
    std::filesystem::copy_file(pocl, vendors / "pocl.icd");
    const ScopedEnv only(std::string("OCL_ICD_VENDORS"), vendors.Path().string());
    const OpenClListing listing = ListOpenClGpuDevices();
    // A platform without a GPU is no error: both codes are 0 and the device list is empty.
    EXPECT_EQ(listing.countError, 0) << OpenClErrorText(listing.countError);
    EXPECT_EQ(listing.listError, 0);
    EXPECT_EQ(listing.platformCount, 1u);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(listing.devices.empty()) << listing.devices.front().deviceName;
}

TEST(OpenClErrorText, NamesKnownCodesAndNumbersOthers) {
    EXPECT_EQ(OpenClErrorText(0), "CL_SUCCESS (0)");
    EXPECT_EQ(OpenClErrorText(-1001), "CL_PLATFORM_NOT_FOUND_KHR (-1001)");
    EXPECT_EQ(OpenClErrorText(-77), "OpenCL error -77");
}

}  // namespace
