// Notes work that must never hold the reviewer up: the notes fingerprint of a
// large review (goal: 1,000 rows of 50 strokes under 50 ms), copying note
// pictures beside a saved playlist (goal: within 2x of `cp` copying the same
// files, measured side by side), and the thumbnail of an 8192 x 8192 PNG
// (goal: within 2x of `oiiotool --resize`, less its start-up).
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/bench_harness.h"
#include "model/playlist_item_note.h"
#include "playlist/playlist_manager.h"
#include "review/note_attachment_store.h"
#include "review/notes/note_images_beside.h"
#include "review/notes/note_picture_decode.h"
#include "review/notes/notes_fingerprint.h"

namespace {

namespace fs = std::filesystem;

// The seed is fixed, so repeated runs of one build time the same strokes. With 50 strokes a row,
// `s % 10` puts five under each of the keys 0 to 9, and 1,000 rows hold 1.2 million points.
void FillReview(PlaylistManager& playlist, int rows, int strokes) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> at(0.0f, 1.0f);
    for (int r = 0; r < rows; ++r) {
        PlaylistItem row = PlaylistItemForPath("/shows/abc/sh" + std::to_string(r) + "_comp_v003.mov");
        row.notes = "The edge of frame flickers; soften the grain in the sky by a stop " + std::to_string(r);
        SetNoteEditBuffer(row, row.notes);
        for (int s = 0; s < strokes; ++s) {
            Stroke stroke;
            for (int p = 0; p < 24; ++p) stroke.points.push_back({at(random), at(random), 1.0f});
            row.annotations[s % 10].strokes.push_back(stroke);
        }
        playlist.AppendRowAsIs(row);
    }
}

void BM_NotesFingerprint(benchmark::State& state) {
    PlaylistManager playlist;
    playlist.autosave_thread_on = 1;
    FillReview(playlist, 1000, 50);
    for (auto _ : state) {
        // Taken inside the timed loop, so the cost of locking counts in the result; the guard lets
        // go at the end of each pass.
        std::lock_guard lock(playlist.RowMutex);
        benchmark::DoNotOptimize(NotesFingerprint(playlist));
    }
    // Printed beside the measured time for the reader to compare; nothing here fails when the goal
    // is missed.
    state.counters["goal_ms"] = 50;
}
BENCHMARK(BM_NotesFingerprint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// 40 pictures of 16 MiB in a private store under $TMPDIR.
struct PictureSet {
    // Parent of the store's folder and of the two copy targets, `day` and `cp`.
    fs::path root;
    NoteAttachmentStore store;
    std::vector<NoteAttachment> pictures;
};

// Built on the first call and shared by both copy benchmarks, so they work from the same pictures
// and either can be run alone. The set is held by a pointer that is never deleted, so no
// destructor runs for it at exit.
PictureSet& Pictures() {
    static PictureSet* set = [] {
        auto* made = new PictureSet;
        made->root = benchmedia::BenchFolderPath("dovrane-bench-notes-u");
        // Clears what an earlier run left, since the `cp` benchmark copies whatever `*.png` it
        // finds in the store's folder.
        fs::remove_all(made->root);
        fs::create_directories(made->root);
        fs::permissions(made->root, fs::perms::owner_all);
        // The hook keeps its own copy of the root. It is set before the first AddImage, so that
        // the pictures go under this root.
        made->store.folder_hook = [root = made->root] { return (root / "store").string(); };
        std::mt19937 random(11);
        for (int i = 0; i < 40; ++i) {
            // The length is given because the literal holds zero bytes; without it the string
            // would end at the first of them.
            std::string bytes = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x10\0\0\0\x10\0", 24);
            bytes.resize(16u * 1024 * 1024 - 64);
            // The generator runs on from picture to picture, so their bytes differ; the bytes
            // between these random ones stay zero from the resize.
            for (size_t b = 24; b < bytes.size(); b += 4096) bytes[b] = static_cast<char>(random());
            made->pictures.push_back(made->store.AddImage(bytes, "p" + std::to_string(i) + ".png").attachment);
        }
        return made;
    }();
    return *set;
}

void BM_CopyBesideSavedPlaylist(benchmark::State& state) {
    PictureSet& set = Pictures();
    for (auto _ : state) {
        benchharness::ClearUntimed(state, (set.root / "day").string(), true);
        benchmark::DoNotOptimize(
            CopyNoteImagesBeside(set.store, set.pictures, (set.root / "day" / "review.qjl").string()));
    }
}
// Three passes are enough: each copies 40 pictures of nearly 16 MiB, about 640 MiB.
BENCHMARK(BM_CopyBesideSavedPlaylist)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CpReference(benchmark::State& state) {
    PictureSet& set = Pictures();
    for (auto _ : state) {
        benchharness::ClearUntimed(state, (set.root / "cp").string(), true);
        // The `*` stands outside the quotes so that the shell expands it, while the folder names
        // stay quoted. `sync -f` puts the flush to disk inside the measured time, and `&&` runs it
        // only after a copy that succeeded.
        const std::string command = "cp '" + (set.root / "store").string() + "'/*.png '" + (set.root / "cp").string() +
                                    "'/ && sync -f '" + (set.root / "cp").string() + "'";
        benchmark::DoNotOptimize(std::system(command.c_str()));
    }
}
BENCHMARK(BM_CpReference)->Unit(benchmark::kMillisecond)->Iterations(3);

// An 8192 x 8192 PNG of gradients and fine checks (under the 16 MiB a note
// picture may hold), made once by oiiotool.
const fs::path& BigPng() {
    static const fs::path path = [] {
        const fs::path folder = benchmedia::BenchFolderPath("dovrane-bench-notes-png-u");
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all);
        const fs::path made = folder / "big.png";
        // The picture is kept between runs, so a change to the pattern below takes effect only
        // once the old big.png is deleted.
        if (!fs::exists(made)) {
            const std::string command =
                "oiiotool --pattern fill:topleft=0,0,0:topright=1,0,0:bottomleft=0,0,1:bottomright=1,1,1 "
                "8192x8192 3 --pattern checker:width=4:height=4:color1=0,0,0:color2=0.05,0.05,0.05 "
                "8192x8192 3 --add -d uint8 -o '" +
                made.string() + "'";
            if (std::system(command.c_str()) != 0) std::abort();
        }
        return made;
    }();
    return path;
}

void BM_NotePictureThumbnail(benchmark::State& state) {
    // Read whole before the loop, so the time covers decoding and shrinking but not the disk.
    std::ifstream in(BigPng(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    for (auto _ : state) {
        if (!DecodeNotePicture(bytes, 1, 320, pixels, width, height)) state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["png_MiB"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_NotePictureThumbnail)->Unit(benchmark::kMillisecond)->Iterations(3);

// oiiotool's thumbnail of the same picture, less a run on a 1 x 1 picture (its start-up).
double SecondsOf(const std::string& command) {
    // Wall time of the whole command, the shell's start included; -1 stands for a command that
    // failed.
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return -1.0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_OiiotoolResizeReference(benchmark::State& state) {
    const fs::path folder = BigPng().parent_path();
    const std::string small = (folder / "small.png").string();
    SecondsOf("oiiotool --create 1x1 3 -d uint8 -o '" + small + "'");
    for (auto _ : state) {
        const double whole =
            SecondsOf("oiiotool '" + BigPng().string() + "' --resize 320x320 -o '" + (folder / "t.png").string() + "'");
        const double start_up =
            SecondsOf("oiiotool '" + small + "' --resize 1x1 -o '" + (folder / "t1.png").string() + "'");
        // A whole run of 1.30 s with a start-up of 0.20 s counts as 1.10 s. The floor keeps the
        // time above zero when noise makes the two runs come out alike.
        state.SetIterationTime(std::max(whole - start_up, 1e-6));
    }
}
// Manual time makes the library report the difference set above instead of the loop's own time,
// which would include both commands.
BENCHMARK(BM_OiiotoolResizeReference)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
