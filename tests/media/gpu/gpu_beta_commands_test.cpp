// The four beta switches' commands and texts, without a card.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <nlohmann/json.hpp>

#include "media/gpu/gpu_beta_status.h"
#include "media/gpu/gpu_decode_engine.h"
#include "media/gpu/gpu_video_decode.h"
#include "media/gpu/gpu_decode_preferences.h"
#include "media/gpu/gpu_prores.h"
#include "settings/preference_store.h"
#include "media/gpu/gpu_yuv_upload.h"
#include "settings/preference_store.h"

using nlohmann::json;

namespace {

// The device attempt runs on a thread of its own; its end leaves the starting state.
bool DeviceAttemptEnded() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        if (gpu_decode::TheEngine().state.load() != kGpuStateStarting) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace

TEST(GpuBetaCommands, AQueryChangesNothingAndASwitchIsSaved) {
    detail::ResetGpuYuvUploadForTest();
    int saves = 0;
    const auto save = [&saves] { ++saves; };
    for (const char* name : {"set-gpu-yuv", "set-gpu-decode", "set-gpu-prores", "set-gpu-video-decode"}) {
        SCOPED_TRACE(name);
        const json query = HandleGpuBetaCommand(name, std::nullopt, save);
        EXPECT_EQ(query.value("status", ""), "ok");
        EXPECT_EQ(query.value("value", true), false);
    }
    EXPECT_EQ(saves, 0);

    const json on = HandleGpuBetaCommand("set-gpu-yuv", true, save);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(on.value("value", false));
    EXPECT_EQ(on["gpu_yuv"].value("setting", ""), "user");
    EXPECT_EQ(on["gpu_yuv"].value("state", ""), "off");  // the converter comes at the next upkeep
    EXPECT_EQ(on["gpu_yuv"].value("summary", ""), "Starting...");
    HandleGpuBetaCommand("set-gpu-yuv", false, save);
    EXPECT_EQ(GpuYuvStatusText(), "Off (your choice): the processor converts movie frames to RGB.");
    const json off = GpuYuvStatusJson();
    EXPECT_EQ(off.value("clip", ""), "cpu-rgb");
    EXPECT_EQ(off.value("clip_reason", ""), "the beta is off");

    HandleGpuBetaCommand("set-gpu-prores", true, save);
    TickGpuProRes(Preferences().gpu_prores_decode, 25.0, nullptr);
    EXPECT_EQ(GpuProResStatusText(), "Unavailable on this computer: this build has no Vulkan support");
    EXPECT_FALSE(GpuProResStatusJson().value("engine_allocated", true));
    HandleGpuBetaCommand("set-gpu-prores", false, save);
    EXPECT_EQ(GpuProResStatusText(), "Off: the processor decodes ProRes.");
    EXPECT_EQ(OffStatusText(false, "why", "instead."), "Off by default (why): instead.");
    detail::ResetGpuYuvUploadForTest();
}

// Without Vulkan the start fails at the first step and is not retried in the
// run: off keeps "unavailable" (the text says off), on again is unavailable
// at once. The status object says no device was made.
TEST(GpuProRes, WithoutVulkanTheBetaIsUnavailableForTheRun) {
    GpuProRes prores;
    prores.Step(nullptr);
    EXPECT_EQ(prores.state.load(), kGpuStateOff);
    prores.enabled = true;
    prores.Step(nullptr);
    EXPECT_EQ(prores.state.load(), kGpuStateUnavailable);
    EXPECT_EQ(prores.reason, "this build has no Vulkan support");
    EXPECT_TRUE(prores.start_failed);
    EXPECT_EQ(prores.start_job, nullptr);
    prores.enabled = false;
    prores.Step(nullptr);
    EXPECT_EQ(prores.state.load(), kGpuStateUnavailable);
    prores.enabled = true;
    prores.Step(nullptr);
    EXPECT_EQ(prores.state.load(), kGpuStateUnavailable);
    EXPECT_FALSE(prores.usable.load());
    EXPECT_FALSE(prores.DecodeOnCard(nullptr, 0, 0, false, true));

    HandleGpuBetaCommand("set-gpu-prores", true, nullptr);
    TickGpuProRes(Preferences().gpu_prores_decode, 0.0, nullptr);
    json status = GpuProResStatusJson();
    EXPECT_EQ(status.value("state", ""), "unavailable");
    EXPECT_EQ(status.value("reason", ""), "this build has no Vulkan support");
    EXPECT_FALSE(status.value("engine_allocated", true));
    EXPECT_EQ(status.value("vulkan_devices_created", -1), 0);
    EXPECT_FALSE(status.contains("device"));
    EXPECT_EQ(TheGpuProRes().frame_rate, 24.0);  // a clip without a rate counts as 24
    HandleGpuBetaCommand("set-gpu-prores", false, nullptr);
    TickGpuProRes(Preferences().gpu_prores_decode, 0.0, nullptr);
    EXPECT_EQ(GpuProResStatusText(), "Off: the processor decodes ProRes.");
    EXPECT_FALSE(GpuProResStatusJson().value("enabled", true));
}

// The failure policy a real device meets: the viewer's failed decodes count,
// the third in a row disables the beta until the next start, the ring's do
// not count.
TEST(GpuProRes, ThreeFailedCardDecodesDisableTheBetaUntilTheNextStart) {
    GpuProRes prores;
    prores.enabled = true;
    prores.device = std::make_unique<VulkanProResDevice>();
    prores.state.store(kGpuStateReady);
    prores.usable.store(true);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(prores.DecodeOnCard(nullptr, 0, 0, false, false));
    EXPECT_EQ(prores.state.load(), kGpuStateReady);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(prores.DecodeOnCard(nullptr, 0, 0, false, true));
    EXPECT_EQ(prores.state.load(), kGpuStateDisabled);
    EXPECT_FALSE(prores.usable.load());
    EXPECT_TRUE(prores.report_pending.load());
    EXPECT_EQ(
        prores.reason,
        "three GPU ProRes decodes failed in a row (this build has no Vulkan support): the CPU decodes from now on");
    prores.Step(nullptr);  // the device goes, the state stays
    EXPECT_EQ(prores.state.load(), kGpuStateDisabled);
    EXPECT_EQ(prores.device, nullptr);
}

// No decoding card here: the attempt fails for real and names what it tried;
// a chosen interface gets no fallback.
TEST(GpuVideoDecode, AnAttemptThatOpensNothingLeavesItUnavailableForTheRun) {
    gpu_decode::detail::ResetEngineForTest();
    setenv("QJ_GPU_DECODE_API", "d3d11va", 1);
    SetGpuVideoDecodeEnabled(true);
    ASSERT_TRUE(DeviceAttemptEnded());
    unsetenv("QJ_GPU_DECODE_API");
    const json status = GpuVideoDecodeStatusJson();
    EXPECT_EQ(status.value("state", ""), "unavailable");
    EXPECT_EQ(status.value("reason", ""), "no hardware video decoder opened (d3d11va)");
    EXPECT_EQ(GpuVideoDecodeStatusText(), "Unavailable on this machine: no hardware video decoder opened (d3d11va)");
    // Off and on again: no new attempt in this run.
    SetGpuVideoDecodeEnabled(false);
    SetGpuVideoDecodeEnabled(true);
    EXPECT_EQ(gpu_decode::TheEngine().state.load(), kGpuStateUnavailable);
    EXPECT_EQ(GpuVideoDecodeStatusJson().value("clip", ""), "none");
    SetGpuVideoDecodeEnabled(false);
    EXPECT_EQ(GpuVideoDecodeStatusJson().value("clip_reason", ""), "the beta is off");
    gpu_decode::detail::ResetEngineForTest();
}
