// The four beta switches' commands and texts, without a card.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "media/gpu/gpu_beta_status.h"
#include "media/gpu/gpu_decode_preferences.h"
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
