// The four beta switches' commands and texts, without a card.
#include <gtest/gtest.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "media/gpu/gpu_beta_status.h"
#include "media/gpu/gpu_decode_engine.h"
#include "media/gpu/gpu_video_decode.h"
#include "media/gpu/gpu_decode_preferences.h"
#include "media/gpu/gpu_prores_state.h"
#include "media/gpu/gpu_yuv_upload.h"
#include "settings/preference_store.h"

using nlohmann::json;

TEST(GpuBetaCommands, ValuesMustBeBooleansAndAQueryChangesNothing) {
    ResetGpuYuvUploadForTest();
    int saves = 0;
    const auto save = [&saves] { ++saves; };
    for (const char* name : {"set-gpu-yuv", "set-gpu-decode", "set-gpu-prores", "set-gpu-video-decode"}) {
        SCOPED_TRACE(name);
        const json wrong = HandleGpuBetaCommand(name, {{"value", "yes"}}, save);
        EXPECT_EQ(wrong, (json{{"cmd", name}, {"status", "error"}, {"reason", "value must be true or false"}}));
        const json query = HandleGpuBetaCommand(name, json::object(), save);
        EXPECT_EQ(query.value("status", ""), "ok");
        EXPECT_EQ(query.value("value", true), false);
    }
    EXPECT_EQ(saves, 0);

    const json on = HandleGpuBetaCommand("set-gpu-yuv", {{"value", true}}, save);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(on.value("value", false));
    EXPECT_EQ(on["gpu_yuv"].value("setting", ""), "user");
    EXPECT_EQ(on["gpu_yuv"].value("state", ""), "off");  // the converter comes at the next upkeep
    EXPECT_EQ(on["gpu_yuv"].value("summary", ""), "Starting...");
    HandleGpuBetaCommand("set-gpu-yuv", {{"value", false}}, save);
    EXPECT_EQ(GpuYuvStatusText(), "Off (your choice): the processor converts movie frames to RGB.");
    const json off = GpuYuvStatusJson();
    EXPECT_EQ(off.value("clip", ""), "cpu-rgb");
    EXPECT_EQ(off.value("clip_reason", ""), "the beta is off");

    HandleGpuBetaCommand("set-gpu-prores", {{"value", true}}, save);
    EXPECT_EQ(GpuProResStatusText(), "Unavailable on this computer: this build has no Vulkan support");
    EXPECT_FALSE(GpuProResStatusJson().value("engine_allocated", true));
    HandleGpuBetaCommand("set-gpu-prores", {{"value", false}}, save);
    EXPECT_EQ(GpuProResStatusText(), "Off: the processor decodes ProRes.");
    EXPECT_EQ(OffStatusText(false, "why", "instead."), "Off by default (why): instead.");
    ResetGpuYuvUploadForTest();
}

// A failed start is kept with its reason and reported as unavailable; the
// start is made once while the beta stays on, and the beta off forgets it.
TEST(GpuProResInit, AFailedStartIsReportedWithItsReason) {
    GpuProResInitState init;
    init.state.store(kGpuStateStarting);
    EXPECT_EQ(FailGpuProResInit(init, "no card"), kGpuStateStarting);
    EXPECT_TRUE(init.failed.load());
    EXPECT_EQ(init.state.load(), kGpuStateUnavailable);
    EXPECT_EQ(GpuProResInitReason(init), "no card");
    EXPECT_EQ(FailGpuProResInit(init, "again"), kGpuStateUnavailable) << "the previous state, whatever it was";

    GpuProResInitState fresh;
    SyncGpuProResInit(fresh, false);
    EXPECT_EQ(fresh.state.load(), kGpuStateOff);
    SyncGpuProResInit(fresh, true);
    EXPECT_EQ(fresh.state.load(), kGpuStateUnavailable);
    EXPECT_EQ(GpuProResInitReason(fresh), "this build has no Vulkan support");
    SyncGpuProResInit(fresh, false);
    EXPECT_EQ(fresh.state.load(), kGpuStateOff);
    EXPECT_FALSE(fresh.failed.load());
    EXPECT_EQ(GpuProResInitReason(fresh), "");

    HandleGpuBetaCommand("set-gpu-prores", {{"value", true}}, nullptr);
    const json status = GpuProResStatusJson();
    EXPECT_EQ(status.value("state", ""), "unavailable");
    EXPECT_EQ(status.value("reason", ""), "this build has no Vulkan support");
    HandleGpuBetaCommand("set-gpu-prores", {{"value", false}}, nullptr);
    EXPECT_EQ(GpuProResStatusJson().value("state", ""), "off");
    EXPECT_FALSE(GpuProResStatusJson().contains("reason"));
}

// No decoding card here: the attempt fails for real and names what it tried;
// a chosen interface gets no fallback.
TEST(GpuVideoDecode, AnAttemptThatOpensNothingLeavesItUnavailableForTheRun) {
    gpu_decode::detail::ResetEngineForTest();
    setenv("QJ_GPU_DECODE_API", "d3d11va", 1);
    SetGpuVideoDecodeEnabled(true);
    ASSERT_TRUE(WaitForGpuDecodeInit(30.0));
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
