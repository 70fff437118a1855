// The presets folder's worker: jobs run on its own thread in the order
// queued, a save or an import queued while a read is under way keeps every
// preset, and the close waits a bounded time for a running job.
#include "colour/colour_preset_worker.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "tests/support/late_rescue.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

ColorPreset Look(const std::string& name, float exposure) {
    ColorPreset preset;
    preset.name = name;
    preset.grade.exposure = exposure;
    return preset;
}

// A job that holds the worker until the gate opens, as a slow folder would.
PresetWork HeldUntil(std::shared_future<void> gate) {
    return [gate] {
        gate.wait();
        return PresetWorkDone{};
    };
}

std::vector<std::string> NamesOf(const std::vector<ColorPreset>& list) {
    std::vector<std::string> names;
    for (const ColorPreset& preset : list) names.push_back(preset.name);
    return names;
}

TEST(ColourPresetWorker, TheFolderIsReadOffTheCallingThread) {
    testsupport::TempDir dir;
    std::string error;
    ASSERT_TRUE(SaveColorPresetFile(dir.Path().string(), Look("Warm", 1.0f), error)) << error;
    ColorPresetWorker worker;
    std::promise<void> open;
    std::thread::id ran_on;
    ASSERT_TRUE(worker.Queue(HeldUntil(open.get_future().share())));
    ASSERT_TRUE(worker.Queue([&ran_on, read = ReadPresetsFolderWork(dir.Path().string())] {
        ran_on = std::this_thread::get_id();
        return read();
    }));
    // Queue returned while the worker is held: nothing ran here.
    EXPECT_FALSE(worker.Idle());
    EXPECT_FALSE(worker.WaitIdle(20ms));
    open.set_value();
    ASSERT_TRUE(worker.WaitIdle(30s));
    EXPECT_NE(ran_on, std::this_thread::get_id());
    const std::vector<PresetWorkDone> done = worker.TakeDone();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_FALSE(done[0].list_read);
    EXPECT_EQ(NamesOf(done[1].list), std::vector<std::string>{"Warm"});
    EXPECT_TRUE(worker.TakeDone().empty());
}

TEST(ColourPresetWorker, ASaveAndAnImportWhileTheFolderIsReadKeepEveryPreset) {
    testsupport::TempDir dir;
    const std::string folder = dir.Path().string();
    std::string error;
    ASSERT_TRUE(SaveColorPresetFile(folder, Look("Warm", 1.0f), error)) << error;
    ColorPresetWorker worker;
    std::promise<void> open;
    ASSERT_TRUE(worker.Queue(HeldUntil(open.get_future().share())));
    ASSERT_TRUE(worker.Queue(ReadPresetsFolderWork(folder)));
    ASSERT_TRUE(worker.Queue(SavePresetWork(folder, Look("Cool", 2.0f))));
    // The import names its presets against the folder as it is once the save
    // is in: neither the kept Warm nor the new Cool is written over.
    ASSERT_TRUE(worker.Queue(ImportPresetsWork(folder, {Look("Warm", 5.0f), Look("Cool", 6.0f)}, "")));
    open.set_value();
    ASSERT_TRUE(worker.WaitIdle(30s));
    const std::vector<PresetWorkDone> done = worker.TakeDone();
    ASSERT_EQ(done.size(), 4u);
    EXPECT_EQ(done[2].message, "Preset saved: Cool");
    EXPECT_EQ(done[3].message, "Presets imported: 2");
    ASSERT_TRUE(done[3].list_read);
    EXPECT_EQ(NamesOf(done[3].list), (std::vector<std::string>{"Cool", "Cool 2", "Warm", "Warm 2"}));
    const std::vector<ColorPreset> on_disk = ReadColorPresetsFolder(folder);
    ASSERT_EQ(on_disk.size(), 4u);
    EXPECT_FLOAT_EQ(on_disk[0].grade.exposure, 2.0f);  // Cool, as saved
    EXPECT_FLOAT_EQ(on_disk[2].grade.exposure, 1.0f);  // Warm, as kept
}

TEST(ColourPresetWorker, FailuresAreSaidAndNotCalledSuccess) {
    testsupport::TempDir dir;
    const std::filesystem::path blocker = dir.Path() / "file";
    testsupport::WriteWholeFile(blocker, "x");  // a folder path that is a file
    ColorPresetWorker worker;
    ASSERT_TRUE(worker.Queue(SavePresetWork((blocker / "presets").string(), Look("Warm", 1.0f))));
    ASSERT_TRUE(worker.Queue(ImportPresetsWork(dir.Path().string(), {}, "not JSON")));
    ASSERT_TRUE(worker.Queue(ExportPresetsWork((blocker / "all.json").string(), {Look("Warm", 1.0f)})));
    ASSERT_TRUE(worker.WaitIdle(30s));
    const std::vector<PresetWorkDone> done = worker.TakeDone();
    ASSERT_EQ(done.size(), 3u);
    for (const PresetWorkDone& failed : done) EXPECT_FALSE(failed.ok) << failed.message;
    EXPECT_EQ(done[0].message.rfind("Preset not saved: ", 0), 0u) << done[0].message;
    EXPECT_EQ(done[1].message, "No preset imported: not JSON");
    EXPECT_EQ(done[2].message.rfind("Presets not exported: ", 0), 0u) << done[2].message;
}

TEST(ColourPresetWorker, TheCloseWaitsABoundedTimeAndRefusesLaterWork) {
    ColorPresetWorker worker;
    std::promise<void> open, started;
    bool later_ran = false;
    ASSERT_TRUE(worker.Queue([&started, held = HeldUntil(open.get_future().share())] {
        started.set_value();
        return held();
    }));
    ASSERT_TRUE(worker.Queue([&later_ran] {
        later_ran = true;
        return PresetWorkDone{};
    }));
    started.get_future().wait();
    // A close that waited for the held job would end only once it is let go.
    testsupport::LateRescue rescue([&open] { open.set_value(); });
    EXPECT_FALSE(worker.Stop(50));  // the held job runs on
    const bool in_time = rescue.CallOff();
    EXPECT_TRUE(in_time) << "the close waited for the held job";
    EXPECT_FALSE(worker.Queue(ReadPresetsFolderWork("/nonexistent")));
    if (in_time) open.set_value();
    EXPECT_TRUE(worker.Stop(5000));
    EXPECT_FALSE(later_ran);  // queued work is dropped at the close
}

}  // namespace
