// Exports onto a full disk fail with the system's reason, leave nothing
// behind in the output folder and leave the process running (the JPEG
// library's own error handler would end it).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "export/export_queue.h"
#include "tests/support/skip_kind.h"
#include "tests/support/shared_sample.h"
#include "tests/support/small_filesystem.h"

namespace {

// Initialised for the effect of the call, during static initialisation and so before the tests
// run; the value itself is never read. The string is the name of the suite below.
[[maybe_unused]] const bool kExportFullDiskMounts = testsupport::MakesSmallFilesystems("ExportOnAFullDisk");

// A quarter of a second at 24 frames per second gives six small frames. An empty path means that
// the clip could not be made.
std::string FullDiskSampleMovie() {
    return testsupport::SharedSample(
        "export_full_disk_clip.mov",
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=24:duration=0.25", "-c:v", "libx264",
                                   "-pix_fmt", "yuv420p", testsupport::kSampleOut}));
}

// Polls every 10 ms for at most a minute. If time runs out, the returned state is still "running",
// so the caller's comparison with "failed" reports it instead of the test hanging.
nlohmann::json WaitForExportEnd() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    nlohmann::json status = ExportStatusJson();
    while (status["state"] == "running" && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        status = ExportStatusJson();
    }
    return status;
}

// Lists one level only: a leftover subfolder appears as its name and a slash, which is enough to
// fail a comparison with an empty list. Sizes are added so that a failure shows how much was
// written. The .filler file is not counted as a leftover.
std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory()) names.push_back(name + "/");
        else if (name != ".filler")
            names.push_back(name + " (" + std::to_string(entry.file_size()) + " bytes)");
    }
    return names;
}

// The output goes into a folder the export makes: a failed export takes it away again.
TEST(ExportOnAFullDisk, EveryPictureWriterFailsWithTheFileAndTheReasonAndLeavesNoFileOrFolder) {
    ASSERT_FALSE(FullDiskSampleMovie().empty());
    testsupport::SmallFilesystem disk(256 * 1024);
    if (!disk.Available()) SKIP_MISSING() << "no small file system: " << disk.Problem();
    for (const char* output :
         {"shot.####.jpg", "shot.####.png", "shot.####.exr", "shot.####.tif", "shot.####.dpx", "shot.####.kvbx"}) {
        // The parent folder is made while there is still room. Only "shots" is left for the export
        // to create, and so to remove.
        std::filesystem::create_directories(disk / "out");
        disk.FillUp();
        ExportJob job;
        job.source = FullDiskSampleMovie();
        job.output = (disk / "out" / "shots" / output).string();
        // Has to follow the output assignment, since the format is taken from the file name's
        // extension.
        job.FormatFromOutput();
        job.audio = kAudioNone;
        std::string error;
        ASSERT_TRUE(StartExport(job, error)) << output << ": " << error;
        const nlohmann::json status = WaitForExportEnd();
        EXPECT_EQ(status["state"], "failed") << output << ": " << status.dump();
        // A missing error reads as empty text and a missing frame count below as -1, so either
        // fails its check instead of throwing.
        const std::string said = status.value("error", std::string());
        EXPECT_NE(said.find("No space left on device"), std::string::npos) << output << ": " << status.dump();
        EXPECT_NE(said.find((disk / "out" / "shots" / "shot.").string()), std::string::npos) << output << ": " << said;
        if (job.format == kExportKvbx)
            EXPECT_EQ(said.rfind("Erreur d'entrée/sortie sur le fichier (", 0), 0u)
                << "the codec's text first: " << said;
        EXPECT_EQ(status.value("frames_written", -1), 0) << output;
        EXPECT_EQ(NamesIn(disk / "out"), std::vector<std::string>{}) << output << ": nothing half-written is left";
        // The export thread is ended before its folder is deleted and the next format is started.
        // Room is made after that, because the next round creates "out" again before filling the
        // disk.
        StopExportThread();
        disk.MakeRoom();
        std::filesystem::remove_all(disk / "out");
    }
}

}  // namespace
