// The contact sheet's picture pool against ffmpeg: the first pictures of 200
// cards of a 1080p H.264 clip filled by the pool's workers against as many
// single-frame ffmpeg decodes run as many at a time as the pool has workers;
// then 16 cards playing together, each asking the frames after the ones it
// holds, in pictures a second per card.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/contact_sheet/cells/contact_sheet_cell_pool.h"
#include "bench/bench_folder.h"
#include "bench/bench_harness.h"
#include "media/cache/proxy_fit.h"
#include "model/playlist_item.h"
#include "ui/contact_sheet/contact_sheet_cell_rules.h"

namespace {

// Times the cell pool by posting jobs and collecting results from the calling thread. Setup fills
// gCards with paths to one shared clip and starts the pool, which both pool measures then use.
// Each of their iterations raises gGeneration, posts a whole job list, drains the results, posts a
// fresh list when something arrived, and forgets the jobs at the end. The ffmpeg measure runs the
// same cards through a shell command instead. Summary finds the three rates by the names the
// measures were registered under.
constexpr const char* kRateCounter = "rate";
constexpr int32_t kCards = 200;
constexpr int32_t kSyncedCards = 16;
constexpr int32_t kClipFrames = 240;
// Frames asked ahead for one card: a card waiting for frame 0 asks for 0 to 11.
constexpr int32_t kRing = 12;
constexpr const char* kFill = "contact_sheet_fill_200_cards";
constexpr const char* kFfmpeg = "ffmpeg_single_frame_decodes_w_at_a_time";
constexpr const char* kSynced = "contact_sheet_16_synced_cards_per_card";

std::string gFolder;
std::vector<std::string> gCards;
// Shared by Fill and Synced and raised before each iteration's first post, so a number is not
// reused between them and a late result from an earlier iteration can be told apart.
uint64_t gGeneration = 0;

bool MakeCards(std::string& error) {
    if (!benchmedia::PrivateBenchFolder("dovrane-bench-csheet-u", gFolder, error)) return false;
    const std::string clip = gFolder + "/clip_1080p.mp4";
    // 240 frames at 24 a second make ten seconds, with a key frame at least every 24 frames.
    if (!benchharness::MakeClipOnce(
            clip, "Making a 1080p H.264 clip of " + std::to_string(kClipFrames) + " frames...",
            {"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=24", "-frames:v", std::to_string(kClipFrames), "-c:v",
             "libx264", "-pix_fmt", "yuv420p", "-g", "24", "-f", "mp4"},
            error))
        return false;
    for (int32_t i = 0; i < kCards; ++i) {
        const std::string card = gFolder + "/card_" + std::to_string(i) + ".mp4";
        std::error_code ignored;
        // A hard link gives each card its own path, and so its own job key, while the clip's bytes
        // are stored once. Links left by an earlier run are kept.
        if (!std::filesystem::exists(card)) std::filesystem::create_hard_link(clip, card, ignored);
        gCards.push_back(card);
    }
    return true;
}

// The card the sheet would show: a 384 x 216 box, decoded at the tier the
// sheet picks for it, as the player does.
struct CardTier {
    float scale = 1.0f;
    int32_t width = 384, height = 216;
};

CardTier TierOfCard() {
    const float fit = ProxyScaleForFit(1920, 1080, 384, 216);
    CardTier tier;
    // The budget is worked out from 4 GiB, a fixed figure rather than this machine's memory, and
    // for 16 cards. The shift is done in 64 bits because 4 << 30 does not fit a 32-bit int.
    tier.scale =
        ContactSheetCellTier(1920, 1080, fit, 1.0f, ContactSheetPictureBudget(uint64_t{4} << 30), kSyncedCards);
    // Both sides follow from the chosen scale, so they replace the 384 x 216 defaults and may
    // differ from them.
    tier.width = ContactSheetTierSide(1920, tier.scale);
    tier.height = ContactSheetTierSide(1080, tier.scale);
    return tier;
}

// Builds one card's job, stamped with the current gGeneration, so the generation must be raised
// before the jobs are made. The path doubles as the key, which lets a result be matched to its
// entry in the callers' maps.
ContactSheetCellJob JobFor(const std::string& path, std::vector<int32_t> frames) {
    auto item = std::make_shared<PlaylistItem>();
    item->path = path;
    item->is_video = true;
    item->duration = kClipFrames;
    ContactSheetCellJob job;
    job.key = path;
    job.path = path;
    job.movie = true;
    // Worked out on the first call and reused, so reposting up to 200 jobs does not repeat the
    // tier's arithmetic.
    static const CardTier tier = TierOfCard();
    job.proxy_scale = tier.scale;
    job.target_w = tier.width;
    job.target_h = tier.height;
    job.generation = gGeneration;
    job.item = std::move(item);
    job.frames = std::move(frames);
    return job;
}

// The next result from either of the pool's queues (cards on screen first):
// every card counts here, wherever the sheet would show it.
std::optional<ContactSheetCellResult> TakeAnyResult() {
    // The result is empty only when both queues gave nothing, so the callers' inner loops drain
    // both before they post again.
    if (auto result = TakeContactSheetResult(true)) return result;
    return TakeContactSheetResult(false);
}

// The first frame of every card; the job list shrinks as pictures arrive.
void Fill(benchmark::State& state) {
    int64_t pictures = 0;
    for (auto _ : state) {
        ++gGeneration;
        std::map<std::string, bool> waiting;
        for (const std::string& card : gCards) waiting[card] = true;
        auto post = [&] {
            ContactSheetJobList jobs;
            for (const auto& [card, wanted] : waiting)
                if (wanted) jobs.push_back(std::make_shared<const ContactSheetCellJob>(JobFor(card, {0})));
            const auto demand = static_cast<int32_t>(jobs.size());
            // The new list holds just the cards still waiting, and the demand shrinks with it:
            // after 50 pictures, 150 jobs and a demand of 150.
            ReplaceContactSheetJobs(std::move(jobs), demand);
        };
        post();
        int32_t left = kCards;
        // Each iteration has its own 120 second limit, so a pool that stops delivering ends the
        // run with an error instead of hanging it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (left > 0 && std::chrono::steady_clock::now() < until) {
            bool took = false;
            while (auto result = TakeAnyResult()) {
                // A card counts once: its flag is cleared on the first picture, so a second result
                // for the same key leaves `left` alone.
                if (result->generation != gGeneration || !waiting[result->key]) continue;
                waiting[result->key] = false;
                --left;
                took = true;
            }
            // One post follows a whole drain, not each picture, which keeps list building down
            // when many arrive together.
            if (took) post();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ForgetContactSheetJobs();
        if (left > 0) {
            state.SkipWithError("the pool did not fill every card");
            break;
        }
        pictures += kCards;
    }
    benchharness::KeepRate(state, kRateCounter, static_cast<double>(pictures));
}

void Ffmpeg(benchmark::State& state) {
    const std::string list = gFolder + "/cards.txt";
    std::string text;
    for (const std::string& card : gCards) text += card + "\n";
    std::FILE* file = std::fopen(list.c_str(), "w");
    if (file == nullptr) {
        state.SkipWithError("cannot write the card list");
        return;
    }
    // The list has one path a line, as xargs reads it, and must be closed before the command
    // starts so that its text has left the stdio buffer.
    std::fputs(text.c_str(), file);
    std::fclose(file);
    const CardTier tier = TierOfCard();
    const int32_t workers = ContactSheetPoolThreads(ProcessorCountFromAffinity(), ContactSheetMemoryBytes());
    // With -I{} xargs starts one ffmpeg for each line, 200 in all, with at most `workers` alive at
    // once. Each decodes on one thread and scales its frame to the size the pool's jobs ask for.
    const std::string command = "xargs -P " + std::to_string(workers) +
                                " -I{} ffmpeg -hide_banner -nostdin -loglevel error -threads 1 -i {} -frames:v 1 "
                                "-vf scale=" +
                                std::to_string(tier.width) + ":" + std::to_string(tier.height) + " -f null - < '" +
                                list + "'";
    benchharness::MeasureProgramRuns(state, {"sh", "-c", command}, kRateCounter, kCards, "ffmpeg failed.");
}

// Sixteen cards, each keeping a ring of the next frames asked; pictures a second per card.
void Synced(benchmark::State& state) {
    int64_t pictures = 0;
    for (auto _ : state) {
        ++gGeneration;
        std::map<std::string, int32_t> next;  // the next frame each card waits for
        for (int32_t i = 0; i < kSyncedCards; ++i) next[gCards[static_cast<size_t>(i)]] = 0;
        auto post = [&] {
            ContactSheetJobList jobs;
            for (const auto& [card, frame] : next) {
                std::vector<int32_t> frames;
                // The ring is cut at the clip's end: from frame 235 it asks for 235 to 239, and at
                // 240 it is empty, so the card gets no job.
                for (int32_t f = frame; f < std::min(frame + kRing, kClipFrames); ++f) frames.push_back(f);
                if (!frames.empty())
                    jobs.push_back(std::make_shared<const ContactSheetCellJob>(JobFor(card, std::move(frames))));
            }
            ReplaceContactSheetJobs(std::move(jobs), kSyncedCards);
        };
        post();
        int64_t taken = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // The full count is 16 x 240 = 3840 results; the time limit ends the loop if they do not
        // all come.
        while (taken < static_cast<int64_t>(kSyncedCards) * kClipFrames && std::chrono::steady_clock::now() < until) {
            bool took = false;
            while (auto result = TakeAnyResult()) {
                // This check must come before the lookup below: next[...] inserts missing keys, so
                // a late Fill result for another card would add a seventeenth card to the
                // following posts.
                if (result->generation != gGeneration) continue;
                int32_t& frame = next[result->key];
                // The position only moves forward. A result for frame 5 while 0 is awaited makes
                // the next ring 6 to 17, and a later result for frame 3 changes nothing.
                if (result->frame >= frame) frame = result->frame + 1;
                ++taken;
                took = true;
            }
            if (took) post();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ForgetContactSheetJobs();
        // Dividing by the cards turns the total into a per-card figure: 3840 results count as 240
        // pictures.
        pictures += taken / kSyncedCards;
    }
    benchharness::KeepRate(state, kRateCounter, static_cast<double>(pictures));
}

void Summary(const benchmedia::RateCollector& rates, const benchharness::RunLoads&) {
    const double ours = rates.RateOf(kFill), reference = rates.RateOf(kFfmpeg), synced = rates.RateOf(kSynced);
    const int32_t workers = ContactSheetPoolThreads(ProcessorCountFromAffinity(), ContactSheetMemoryBytes());
    std::printf("\nContact sheet pool, %d workers; %d cards of a 1080p H.264 clip\n", workers, kCards);
    // A comparison is printed only when both rates are above zero, which also keeps the ratio from
    // dividing by zero.
    if (ours > 0.0 && reference > 0.0)
        std::printf("  fill %.1f pictures/s, ffmpeg %d at a time %.1f pictures/s: ratio %.3f (goal >= 1.0: %s)\n", ours,
                    workers, reference, ours / reference, benchharness::Verdict(ours / reference >= 1.0));
    if (synced > 0.0)
        std::printf("  %d synced cards: %.1f pictures/s each (goal >= 20: %s)\n", kSyncedCards, synced,
                    benchharness::Verdict(synced >= 20.0));
}

}  // namespace

int main(int argc, char** argv) {
    return benchharness::RunRates(argc, argv,
                                  {kRateCounter,
                                   [](std::string& error) {
                                       if (!MakeCards(error)) return false;
                                       // The cards are made first, so a failed setup returns
                                       // before any pool is started. The size passed is 512 MiB.
                                       StartContactSheetPool(uint64_t{512} << 20);
                                       return true;
                                   },
                                   [] {
                                       // Wall time is used because the work happens on the pool's
                                       // threads or in child processes, which the calling thread's
                                       // processor time would miss. The iteration counts are
                                       // fixed, as one iteration is already a whole fill or
                                       // playback.
                                       benchmark::RegisterBenchmark(kFill, Fill)->UseRealTime()->Iterations(3);
                                       benchmark::RegisterBenchmark(kFfmpeg, Ffmpeg)->UseRealTime()->Iterations(3);
                                       benchmark::RegisterBenchmark(kSynced, Synced)->UseRealTime()->Iterations(2);
                                   },
                                   Summary});
}
