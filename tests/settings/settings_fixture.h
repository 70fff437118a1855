#pragma once
// A private profile folder for one test, with the settings module's process-wide
// state back at its start-up defaults and the debug log reopened inside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/profile_folder.h"
#include "settings/last_session_object.h"
#include "settings/live_session_hooks.h"
#include "settings/preference_groups.h"
#include "settings/preference_store.h"
#include "settings/session_layer_memory.h"
#include "tests/support/temp_dir.h"

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        detail::ResetDebugLogForTest();
        profile_ = ProfileFolder();
        Preferences().saved_by_version.clear();
        Preferences().display_in_timecode = false;
        Preferences().lock_in_out = false;
        KeepLastSessionObject(nlohmann::json());
        SessionLayers().Clear();
        SetLiveSessionHooks({});
        InstallPreferenceGroup(PreferenceGroup::GpuDecode, {}, {});
    }
    void TearDown() override {
        SetLiveSessionHooks({});
        InstallPreferenceGroup(PreferenceGroup::GpuDecode, {}, {});
        detail::ResetDebugLogForTest();
    }

    std::string ConfigPath() const { return profile_ + "/session_config.json"; }
    std::string CorruptPath() const { return ConfigPath() + ".corrupt"; }

    void WriteConfig(const std::string& text) const { testsupport::WriteWholeFile(ConfigPath(), text); }
    nlohmann::json ReadConfig() const { return nlohmann::json::parse(testsupport::ReadWholeFile(ConfigPath())); }
    std::string LogText() const {
        FlushDebugLog();
        return testsupport::ReadWholeFile(profile_ + "/player_debug.log");
    }

    testsupport::TempDir dir_;
    testsupport::ScopedEnv appdata_{"APPDATA", dir_.Path().string()};
    std::string profile_;
};
