/*
 * Checks the way from a .swf file to a cached folder of numbered PNGs: reading the header,
 * choosing an exporter, running it, renumbering its output, and reusing or evicting the result. A
 * shell script plays the exporter and takes its behaviour from the input's file name, so a test
 * picks success, failure or a hang by what it calls its file. The script logs two levels above its
 * output folder, which is the profile folder, and the tests read the log there. The queue test
 * replaces rendering with a lambda and looks at scheduling and notices alone.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "export/flash_render.h"
#include "export/flash_render_queue.h"
#include "tests/support/temp_dir.h"
#include "tests/support/proc_stat.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::WriteWholeFile;

// The stand-in exporter: takes the exact arguments and writes N numbered
// PNGs ("all": 5). A name with "fail" writes none and exits 3; "vulkan"
// writes only when asked for OpenGL; "hang" starts a helper that would
// outlive it, notes its id, and never ends.
constexpr const char* kFakeExporter = R"(#!/bin/sh
[ "$3" = "--frames" ] && [ "$5" = "--silent" ] || exit 4
case "$1" in /*) ;; *) exit 6;; esac
echo "$@" >> "$2/../../arguments.txt"
case "$1" in *fail*) exit 3;; esac
case "$1" in *hang*) sleep 60 & echo $! > "$2/../../helper.pid"; sleep 60; exit 0;; esac
case "$1" in *vulkan*) [ "$7" = "gl" ] || exit 1;; esac
n=$4; [ "$n" = all ] && n=5
i=1; while [ $i -le $n ]; do printf 'PNG' > "$2/$((i * 10)).png"; i=$((i + 1)); done
)";

// Builds an uncompressed SWF header of 21 bytes: eight of signature, version and length, nine of
// bit-packed stage rectangle, two of rate and two of count. The rate is 8.8 fixed point with the
// fraction first, so 0x80, 0x1D reads as 29 + 128 / 256 = 29.5.
std::vector<unsigned char> FwsHeader(unsigned char rateLow, unsigned char rateHigh) {
    // nbits 15; 0, 11000, 0, 8000 twips; then the rate and a count of 300.
    std::vector<unsigned char> bytes = {'F', 'W', 'S', 8, 0, 0, 0, 0};
    // The 5-bit width field and four 15-bit values make 65 bits, hence nine bytes. Writing starts
    // at bit 5, right behind the width.
    uint64_t bits = 15;
    int used = 5;
    std::vector<unsigned char> rect;
    auto put = [&](uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            // A byte is added only when the next bit opens one that does not exist yet. The first
            // is pushed before any put, so bits 5 to 7 land in it.
            if (used % 8 == 0 && used / 8 >= static_cast<int>(rect.size())) rect.push_back(0);
            // Bits fill each byte from the top: bit 5 of the stream is 0x80 >> 5 = 0x04.
            if ((value >> i) & 1) rect[used / 8] |= static_cast<unsigned char>(0x80 >> (used % 8));
            ++used;
        }
    };
    rect.push_back(static_cast<unsigned char>(bits << 3));
    for (const uint64_t value : {0ull, 11000ull, 0ull, 8000ull}) put(value, 15);
    bytes.insert(bytes.end(), rect.begin(), rect.end());
    // The count is little-endian: 0x2C + 0x01 * 256 = 300.
    for (const unsigned char b :
         {rateLow, rateHigh, static_cast<unsigned char>(0x2C), static_cast<unsigned char>(0x01)})
        bytes.push_back(b);
    return bytes;
}

TEST(SwfHeader, ReadsStageRateAndCountAndNamesItsErrors) {
    std::vector<unsigned char> fws = FwsHeader(0x00, 0x18);
    SwfHeaderInfo info = ParseSwfHeader(fws.data(), fws.size());
    ASSERT_TRUE(info.ok) << info.error;
    // A twip is a twentieth of a pixel: 11000 / 20 = 550 and 8000 / 20 = 400.
    EXPECT_EQ(info.width, 550);
    EXPECT_EQ(info.height, 400);
    EXPECT_DOUBLE_EQ(info.fps, 24.0);
    EXPECT_EQ(info.frameCount, 300);
    fws = FwsHeader(0x80, 0x1D);
    EXPECT_DOUBLE_EQ(ParseSwfHeader(fws.data(), fws.size()).fps, 29.5);
    // A stored rate of zero falls back to 24 instead of being reported as 0 fps.
    fws = FwsHeader(0x00, 0x00);
    EXPECT_DOUBLE_EQ(ParseSwfHeader(fws.data(), fws.size()).fps, 24.0);

    // The same body compressed.
    std::vector<unsigned char> body(fws.begin() + 8, fws.end());
    uLongf size = compressBound(body.size());
    std::vector<unsigned char> cws = {'C', 'W', 'S', 10, 0, 0, 0, 0};
    std::vector<unsigned char> packed(size);
    ASSERT_EQ(compress(packed.data(), &size, body.data(), body.size()), Z_OK);
    // compress has lowered size from the upper bound to the bytes it really wrote, so only those
    // are appended.
    cws.insert(cws.end(), packed.begin(), packed.begin() + static_cast<long>(size));
    info = ParseSwfHeader(cws.data(), cws.size());
    EXPECT_TRUE(info.ok && info.compressed && info.width == 550 && info.frameCount == 300) << info.error;

    const std::vector<unsigned char> damaged = {'C', 'W', 'S', 10, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(ParseSwfHeader(damaged.data(), damaged.size()).error, "cannot inflate the compressed SWF header");
    // Seven bytes are one short of the fixed prefix, so the length is refused even with a valid
    // signature.
    EXPECT_EQ(ParseSwfHeader(fws.data(), 7).error, "file too short for a SWF header");
    std::vector<unsigned char> truncated(20, 0);
    // A width of 31 asks for 5 + 4 * 31 = 129 bits, or 17 bytes, while only 12 follow the prefix.
    truncated[0] = 'F', truncated[1] = 'W', truncated[2] = 'S', truncated[8] = 31 << 3;
    EXPECT_EQ(ParseSwfHeader(truncated.data(), truncated.size()).error, "SWF header truncated");
    // An LZMA file is recognised by its signature but its body is not read: the result is ok, with
    // no count and the default 24 fps.
    const std::vector<unsigned char> zws = {'Z', 'W', 'S', 13, 0, 0, 0, 0, 9, 9};
    info = ParseSwfHeader(zws.data(), zws.size());
    EXPECT_TRUE(info.ok && info.lzma && info.frameCount == 0 && info.fps == 24.0);
    const std::vector<unsigned char> other = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    EXPECT_EQ(ParseSwfHeader(other.data(), other.size()).error, "not a SWF file (no FWS/CWS/ZWS signature)");
}

class FlashRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        exporter = (dir / "exporter").string();
        WriteWholeFile(exporter, kFakeExporter);
        fs::permissions(exporter, fs::perms::owner_all);
        fs::create_directories(dir / "profile");
        fs::permissions(dir / "profile", fs::perms::owner_all);
    }

    // Makes a request for a file in the test folder. The file is created on first use and left
    // alone afterwards, so a second request for the same name sees any change made in between.
    SwfRenderRequest Request(const std::string& name) {
        const fs::path swf = dir / name;
        if (!fs::exists(swf)) {
            const std::vector<unsigned char> header = FwsHeader(0x00, 0x19);
            // With just the eight-byte prefix there is no stage, rate or count to read, so a
            // render has to manage without them.
            std::ofstream(swf, std::ios::binary).write(reinterpret_cast<const char*>(header.data()), 8);  // no count
        }
        SwfRenderRequest request;
        request.swf = swf.string();
        request.exporter = exporter;
        request.cacheRoot = (dir / "profile").string();
        // Zero demands no free space, so a nearly full disk does not fail tests about something
        // else.
        request.freeSpaceBytes = 0;
        return request;
    }

    // The script appends a line at each start whose arguments it accepts, so the text holds failed
    // attempts and retries too.
    std::string Arguments() {
        std::ifstream in(dir / "profile" / "arguments.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempDir dir;
    std::string exporter;
};

TEST_F(FlashRenderTest, ExporterCandidatesFollowTheSearchOrder) {
    const ScopedEnv variable("DOVRANE_RUFFLE_EXPORTER", exporter);
    const std::vector<std::string> candidates = FlashExporterCandidates("/conf/x", "/opt/p");
    const std::vector<std::string> expected = {"/conf/x", exporter, "/opt/p/tools/ruffle/exporter",
                                               "/opt/p/tools/ruffle/ruffle-exporter",
                                               "/opt/p/tools/ruffle/ruffle_exporter"};
    EXPECT_EQ(candidates, expected);
    // A configured folder is no program: the variable's exporter is the one used.
    const std::vector<std::string> found = FindFlashExporter(dir.Path().string(), "");
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front(), exporter);
    // A frame count of 0 means the whole animation and is passed as the word all.
    EXPECT_EQ(ExporterArguments("/e", "/s.swf", "/o", 0),
              (std::vector<std::string>{"/e", "/s.swf", "/o", "--frames", "all", "--silent"}));
}

// The exporter runs as whoever opens the file: one another account could
// have put there or changed is passed over, wherever it was found, and one
// that is only on PATH is never run.
TEST(FlashExporterBesideTheProgram, OneOthersCouldWriteOrOnlyOnPathIsNotUsed) {
    struct Case {
        const char* what;
        fs::perms program;
        fs::perms folder;
        bool configured;  // named by the setting, else beside the program
        bool used;
    };
    // The folder's mode counts as much as the file's: whoever can write to the folder can replace
    // a file that is itself protected.
    const Case cases[] = {
        {"all private", fs::perms(0755), fs::perms(0755), false, true},
        {"the exporter group-writable", fs::perms(0775), fs::perms(0755), false, false},
        {"its folder world-writable", fs::perms(0755), fs::perms(0777), false, false},
        {"the setting's, private", fs::perms(0755), fs::perms(0755), true, true},
        {"the setting's, its folder world-writable", fs::perms(0755), fs::perms(0777), true, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Each folder on the way gets a fixed mode, because create_directories follows the umask
        // and a group-writable parent could reject a case for the wrong reason.
        fs::permissions(dir.Path(), fs::perms::owner_all);
        const fs::path tools = dir / "bin" / "tools" / "ruffle";
        fs::create_directories(tools);
        for (const fs::path& folder : {dir / "bin", dir / "bin" / "tools", tools})
            fs::permissions(folder, fs::perms(0755));
        std::ofstream(tools / "exporter") << "#!/bin/sh\n";
        fs::permissions(tools / "exporter", c.program);
        fs::permissions(tools, c.folder);
        const ScopedEnv no_variable("DOVRANE_RUFFLE_EXPORTER", std::nullopt);
        // PATH names the exporter's own folder, so the last check of the loop would find it if
        // PATH were searched.
        const ScopedEnv on_path("PATH", tools.string());
        const std::vector<std::string> found = c.configured ? FindFlashExporter((tools / "exporter").string(), "")
                                                            : FindFlashExporter("", (dir / "bin").string());
        EXPECT_EQ(found, c.used ? std::vector<std::string>{(tools / "exporter").string()} : std::vector<std::string>{})
            << c.what;
        EXPECT_EQ(FindFlashExporter("", ""), std::vector<std::string>{}) << c.what << ": found on PATH";
    }
}

// Opening a .swf looks for the exporter on the render thread ("qj-swf"), and
// a headless export on its own worker: passing over an unsafe copy must not
// stop the player there.
TEST(FlashExporterBesideTheProgram, AnUnsafeCopyIsPassedOverFromAWorkerThreadToo) {
    TempDir dir;
    fs::permissions(dir.Path(), fs::perms::owner_all);
    const fs::path tools = dir / "bin" / "tools" / "ruffle";
    fs::create_directories(tools);
    for (const fs::path& folder : {dir / "bin", dir / "bin" / "tools", tools}) fs::permissions(folder, fs::perms(0755));
    std::ofstream(tools / "exporter") << "#!/bin/sh\n";
    fs::permissions(tools / "exporter", fs::perms(0777));
    const ScopedEnv no_variable("DOVRANE_RUFFLE_EXPORTER", std::nullopt);
    // The placeholder tells an empty answer from a search that never ran.
    std::vector<std::string> found{"not searched"};
    std::thread worker([&] { found = FindFlashExporter("", (dir / "bin").string()); });
    worker.join();
    EXPECT_EQ(found, std::vector<std::string>{});
}

TEST_F(FlashRenderTest, CacheFoldersAreKeyedByTheWholePath) {
    // Letter case and slash direction do not count, so both spellings share one folder.
    EXPECT_EQ(SwfCacheFolder("/p", "/Show/Intro.SWF"), SwfCacheFolder("/p", "\\show\\intro.swf"));
    EXPECT_NE(SwfCacheFolder("/p", "/a/intro.swf"), SwfCacheFolder("/p", "/b/intro.swf"));
    const std::string folder = SwfCacheFolder("/p", "/a/intro.swf");
    EXPECT_EQ(folder.rfind("/p/swf_cache/intro_", 0), 0u) << folder;
    // The stem is followed by eight characters, which keep files of the same name in different
    // folders apart.
    EXPECT_EQ(folder.size(), std::string("/p/swf_cache/intro_").size() + 8);
}

TEST_F(FlashRenderTest, RendersRenumbersRecordsAndReusesTheCache) {
    SwfRenderRequest request = Request("Intro.swf");
    std::vector<std::string> lines;
    request.log = [&](const std::string& line) { lines.push_back(line); };
    const SwfRenderResult first = RenderSwfToFrames(request);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_FALSE(first.fromCache);
    // The script names its pictures 10.png to 50.png and the folder ends up with 0001 to 0005, so
    // gaps in the exporter's numbers are closed.
    EXPECT_EQ(first.frames, 5);
    const std::string folder = SwfCacheFolder(request.cacheRoot, request.swf);
    EXPECT_EQ(first.firstFrame, folder + "/Intro.0001.png");
    EXPECT_TRUE(fs::exists(folder + "/Intro.0005.png"));
    EXPECT_EQ(CountPngFiles(folder), 5);
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    std::ifstream record(folder + "/render.json");
    const nlohmann::json json = nlohmann::json::parse(record);
    EXPECT_EQ(json["frames"], 5);
    EXPECT_EQ(json["exporter"], exporter);
    // A single line in the log shows that the exporter was started once, with no retry.
    EXPECT_EQ(Arguments(), request.swf + " " + folder + " --frames all --silent\n");
    ASSERT_EQ(lines.size(), 2u);
    // 24 is the fallback rate, as the eight-byte file carries none.
    EXPECT_EQ(lines[1], "[SWF] 5 frames at 24.000000 fps -> " + folder);

    // Reused without the exporter; a changed file renders again.
    request.exporter.clear();
    const SwfRenderResult cached = RenderSwfToFrames(request);
    EXPECT_TRUE(cached.ok && cached.fromCache && cached.frames == 5);
    EXPECT_TRUE(IsSwfRenderCached(request.swf, request.cacheRoot));
    // Four more bytes make the file differ from the one that was rendered, which makes the stored
    // frames stale.
    std::ofstream(request.swf, std::ios::app) << "more";
    EXPECT_FALSE(IsSwfRenderCached(request.swf, request.cacheRoot));
    const SwfRenderResult missing = RenderSwfToFrames(request);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error.rfind("no Flash renderer: this SWF is vector animation", 0), 0u) << missing.error;
    EXPECT_EQ(missing.error.find("PATH"), std::string::npos)
        << "the exporter is never looked for there: " << missing.error;
}

TEST_F(FlashRenderTest, FramesAreRenumberedByTheirNumbersNotAsText) {
    const std::string folder = (dir / "frames").string();
    fs::create_directories(folder);
    // Each file holds its own old name, so its content later tells where it came from. Text order
    // would put 10.png before 2.PNG; by number 1, 2 and 10 become 0001, 0002 and 0003. 7a.png is
    // no plain number and 5.jpg no PNG, so both stay.
    for (const char* name : {"10.png", "1.png", "2.PNG", "7a.png", "5.jpg"}) std::ofstream(folder + "/" + name) << name;
    EXPECT_EQ(RenumberFlashFrames(folder, "Intro"), 3);
    const auto body = [&](const std::string& name) {
        std::ifstream in(folder + "/" + name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(body("Intro.0001.png"), "1.png");
    EXPECT_EQ(body("Intro.0002.png"), "2.PNG");
    EXPECT_EQ(body("Intro.0003.png"), "10.png");
    EXPECT_TRUE(fs::exists(folder + "/7a.png"));
    EXPECT_TRUE(fs::exists(folder + "/5.jpg"));
}

TEST_F(FlashRenderTest, RetriesWithOpenGlAndNamesFailures) {
    // The first start has no graphics option and exits 1 without frames. The second adds -g gl,
    // where gl is the seventh argument the script tests for.
    const SwfRenderResult vulkan = RenderSwfToFrames(Request("vulkan.swf"));
    EXPECT_TRUE(vulkan.ok) << vulkan.error;
    EXPECT_NE(Arguments().find("--silent -g gl"), std::string::npos);

    const SwfRenderResult failed = RenderSwfToFrames(Request("fail.swf"));
    EXPECT_EQ(failed.error, "the Flash renderer wrote no frames (exit code 3)");
    SwfRenderRequest missing = Request("any.swf");
    missing.exporter = (dir / "no-such-exporter").string();
    EXPECT_EQ(RenderSwfToFrames(missing).error, "the Flash renderer could not be started: " + missing.exporter);
    SwfRenderRequest absent = Request("any.swf");
    // Request has just created any.swf, so the path is swapped afterwards for one that does not
    // exist.
    absent.swf = (dir / "absent.swf").string();
    EXPECT_EQ(RenderSwfToFrames(absent).error, "cannot open " + absent.swf);
}

TEST_F(FlashRenderTest, AHungExporterIsKilledWithItsGroupAtTheDeadline) {
    SwfRenderRequest request = Request("hang.swf");
    // One second is short against the script's 60-second sleeps and is also the figure in the
    // message.
    request.deadlineMs = 1000;
    const SwfRenderResult result = RenderSwfToFrames(request);
    EXPECT_EQ(result.error, "the Flash renderer did not finish in 1 s");
    std::ifstream in(dir / "profile" / "helper.pid");
    pid_t helper = 0;
    ASSERT_TRUE(in >> helper);
    bool gone = false;
    // Up to 100 looks, 20 ms apart, give the kill about two seconds to show. The helper sleeps for
    // 60, so it cannot have ended by itself in that time.
    for (int i = 0; i < 100 && !gone; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
        const std::string text = testsupport::ReadStatLine("/proc/" + std::to_string(helper) + "/stat");
        // A killed process that its parent has not collected yet still has a stat line, with state
        // Z after the bracketed name. That counts as gone.
        gone = text.empty() || text.find(") Z ") != std::string::npos;
    }
    EXPECT_TRUE(gone) << "the helper outlived the exporter";
    EXPECT_EQ(kFlashRenderDeadlineMs, 600000);
}

TEST_F(FlashRenderTest, PlantedFoldersFullDisksAndTheCapAreRespected) {
    fs::create_directories(dir / "elsewhere");
    // The cache folder's name is taken by a link to another place. Writing through it would put
    // frames outside the profile, so the render must fail and leave the target empty.
    fs::create_directory_symlink(dir / "elsewhere", dir / "profile" / "swf_cache");
    const SwfRenderResult planted = RenderSwfToFrames(Request("a.swf"));
    EXPECT_FALSE(planted.ok);
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
    // This removes the link and not its target; the renders below need a real folder under that
    // name.
    fs::remove(dir / "profile" / "swf_cache");

    SwfRenderRequest full = Request("a.swf");
    // No disk has 2^64 - 1 bytes free, so the check fails on every machine.
    full.freeSpaceBytes = ~uint64_t{0};
    EXPECT_EQ(RenderSwfToFrames(full).error.rfind("not enough free disk space for the Flash render", 0), 0u);

    SwfRenderRequest older = Request("older.swf");
    ASSERT_TRUE(RenderSwfToFrames(older).ok);
    const std::string olderFolder = SwfCacheFolder(older.cacheRoot, older.swf);
    // Going back an hour settles which folder is older, since two quick renders could carry almost
    // equal times.
    fs::last_write_time(olderFolder, fs::file_time_type::clock::now() - std::chrono::hours(1));
    SwfRenderRequest newer = Request("newer.swf");
    // Five pictures of 3 bytes make at least 15 bytes a folder and 30 for two. The render just
    // made is the one that stays.
    newer.cacheCapBytes = 20;  // less than two renders: the older one goes
    ASSERT_TRUE(RenderSwfToFrames(newer).ok);
    EXPECT_FALSE(fs::exists(olderFolder));
    EXPECT_TRUE(fs::exists(SwfCacheFolder(newer.cacheRoot, newer.swf)));
}

TEST(FlashRenderQueue, RunsAtMostTwoAndOneRenderPerFile) {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0, most = 0, calls = 0;
    bool release = false;
    std::vector<std::string> notices;
    {
        // The queue has a block of its own: its callbacks use the locals above, and the counters
        // are read without the mutex once it is destroyed.
        FlashRenderQueue queue(
            [&](const std::string& swf, int32_t& frames) {
                std::unique_lock lock(mutex);
                ++calls;
                most = std::max(most, ++running);
                changed.notify_all();
                // Waiting gives up the mutex, so a second render can count itself in while the
                // first is held here. Once release is set it stays set, and later renders pass
                // straight through.
                changed.wait(lock, [&] { return release; });
                --running;
                frames = 7;
                return swf.find("bad") == std::string::npos;
            },
            [&](const std::string& text) {
                std::lock_guard lock(mutex);
                notices.push_back(text);
            },
            "/nonexistent");
        // Five starts name four files. The second a.swf arrives while the first is still held or
        // waiting, so it adds no call.
        for (const char* path : {"/m/a.swf", "/m/b.swf", "/m/a.swf", "/m/bad.swf", "/m/d.swf"}) queue.Start(path, 0);
        {
            std::unique_lock lock(mutex);
            // Nothing is released before two renders run at once; quick ones might otherwise never
            // overlap, and most could stay at 1.
            changed.wait(lock, [&] { return running == 2; });
            release = true;
            changed.notify_all();
        }
        std::vector<FinishedSwfRender> finished;
        for (int i = 0; i < 500 && finished.size() < 3; ++i) {
            for (const FinishedSwfRender& one : queue.TakeFinished()) finished.push_back(one);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(finished.size(), 3u);
        // A failed render may be tried again once the queue has let it go.
        std::unique_lock lock(mutex);
        for (int i = 0; i < 500 && calls < 5; ++i) {
            // Start is called unlocked because both callbacks take this mutex. It is repeated
            // since a start has no effect while the queue still holds the failed file.
            lock.unlock();
            queue.Start("/m/bad.swf", 1);
            lock.lock();
            changed.wait_for(lock, std::chrono::milliseconds(10), [&] { return calls == 5; });
        }
    }
    EXPECT_EQ(most, 2);
    // One call each for a, b, bad and d, and one more for the retry of bad.
    EXPECT_EQ(calls, 5);
    EXPECT_NE(std::find(notices.begin(), notices.end(), "a.swf: rendering Flash frames..."), notices.end());
    EXPECT_NE(std::find(notices.begin(), notices.end(), "a.swf: 7 Flash frames rendered"), notices.end());
    SwfHeaderInfo header;
    header.ok = true;
    header.frameCount = 300;
    EXPECT_EQ(FlashProgressNotice("intro.swf", 12, header), "intro.swf: rendering Flash frames 12 / 300...");
    header.lzma = true;
    // With no known total, the notice drops the slash and the second number.
    header.frameCount = 0;
    EXPECT_EQ(FlashProgressNotice("intro.swf", 12, header), "intro.swf: rendering Flash frames 12...");
}

}  // namespace
