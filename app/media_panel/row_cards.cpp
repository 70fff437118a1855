#include "app/media_panel/row_cards.h"
#include "app/session/pilot/session_playlist_thumbs.h"

#include <mutex>
#include <utility>

#include "app/thumbnails/frame_notices.h"
#include "app/thumbnails/shown_card_rows.h"
#include "colour/ocio_twins.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/thumbnails/thumbnail_intake.h"
#include "app/thumbnails/thumbnail_regrade_pass.h"
#include "app/thumbnails/thumbnail_regrade_worker.h"
#include "app/thumbnails/thumbnail_strips.h"
#include "platform/main_thread.h"
#include "viewer/thumbnail_textures.h"
#include "app/timeline/track_thumbnail_strip.h"
#include "playlist/strip_pregeneration.h"
#include "playlist/timeline_thumbnail_worker.h"
#include "media/cache/texture_guard.h"
#include "playback/track_b/track_b_loading_state.h"
#include "media/decode/tracks/track_movie_state.h"
#include "model/playlist_item.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/playlist_rows/playlist_access.h"
#include "model/thumbnail_acceptance.h"
#include "playlist/import_directory.h"
#include "playlist/playlist_manager.h"
#include "playlist/thumbnail_grade.h"
#include "viewer/viewer_draw_state.h"

RowThumbnailHooks RowCardWorkerHooks(const std::atomic<bool>& playing) {
    RowThumbnailHooks hooks;
    hooks.playing = [&playing] { return playing.load(); };
    hooks.grade = [](std::vector<float> pixels, int32_t& width, int32_t& height, const PlaylistItem& item, bool of_row,
                     std::vector<uint8_t>& out) {
        // An item standing for a clip without a row (track B's) grades with
        // its own grade, in the input space a new row of the path starts with
        // until its own is resolved: a strip made while B is graded shows
        // that grade, as the grade its pictures are filed under says.
        const ThumbnailColourState colour =
            of_row ? ThumbnailColourStateOfItem(item) : ThumbnailColourStateOfStandIn(item);
        return GradeThumbnailPixels(std::move(pixels), width, height, colour, item, RowOcioTwin(item), out);
    };
    return hooks;
}

namespace {

// The frames asked for alone come before the strips' pictures, as they were asked ahead of them.
std::optional<StripPicture> TakeRowsPicture() {
    std::optional<StripPicture> asked = TakeAskedFramePicture();
    return asked ? asked : TakeStripPicture();
}

std::optional<StripPicture> TakeTrackBPicture() {
    std::optional<StripPicture> asked = TakeAskedTrackBFramePicture();
    return asked ? asked : TakeTrackBStripPicture();
}

std::optional<ReadyTimelineThumbnail> TakeStripAsTimelineThumbnail() {
    std::optional<StripPicture> picture = TakeRowsPicture();
    if (!picture) return std::nullopt;
    ReadyTimelineThumbnail ready;
    ready.row = picture->row;
    ready.path = std::move(picture->path);
    ready.layer = picture->layer;
    ready.frame = picture->frame;
    ready.width = picture->width;
    ready.height = picture->height;
    ready.pixels = std::move(picture->pixels);
    ready.kept_pixels = std::move(picture->kept_pixels);
    ready.kept_width = picture->kept_width;
    ready.kept_height = picture->kept_height;
    ready.exact = picture->exact;
    return ready;
}

std::optional<ReadyStripThumbnail> TakeTrackBStripThumbnail() {
    std::optional<StripPicture> picture = TakeTrackBPicture();
    if (!picture) return std::nullopt;
    ReadyStripThumbnail ready;
    ready.path = std::move(picture->path);
    ready.layer = picture->layer;
    ready.frame = picture->frame;
    ready.width = picture->width;
    ready.height = picture->height;
    ready.pixels = std::move(picture->pixels);
    ready.generation = picture->generation;
    ready.kept_pixels = std::move(picture->kept_pixels);
    ready.kept_width = picture->kept_width;
    ready.kept_height = picture->kept_height;
    ready.exact = picture->exact;
    ready.grade = picture->grade;
    return ready;
}

// A new clip on track B: the old strip's textures go; pictures of the old clip are skipped by their path.
void RenewTrackBStripWhenStale() {
    if (!TakeTrackBThumbnailsStale()) return;
    TrackBTextures& strip = ShownTrackBTextures();
    for (const uint32_t texture : TakeAllStripTextures(strip)) ReleaseGuardedTexture(texture, "track B strip");
    // Re-grades of the old clip's pictures must not land on textures reusing their names.
    RegradeGenerations().Advance(kRegradeTrackB);
    std::lock_guard lock(strip.mutex);
    strip.generation = TrackBStripGeneration();
}

StripPicturesTaken TakeStripPictures(const ClipFacts& clip, int32_t limit) {
    RenewTrackBStripWhenStale();
    ThumbnailIntakeFacts facts;
    facts.current_row = CurrentRowIndex();
    facts.layer_a = clip.layer_a;
    facts.first_file_of_track_b =
        TrackMovies().movie_b.load() ? TrackMovies().MoviePath(1) : TrackClipFiles(1).FirstPath();
    facts.grade_b = &MainViewerDrawState().grade_b;
    ThumbnailIntakeResult result;
    FileTimelineThumbnails(Playlist(), ShownTimelineThumbnails(), TakeUpTo(TakeStripAsTimelineThumbnail, limit), facts,
                           GlThumbnailTextures(), result);
    FileStripThumbnails(ShownTrackBTextures(), TakeUpTo(TakeTrackBStripThumbnail, limit), facts, GlThumbnailTextures(),
                        result);
    NoteTimelineThumbnailAspect(0, result.aspect_a);
    NoteTimelineThumbnailAspect(1, result.aspect_b);
    if (result.strip_behind_grade) RequestStripRegrade(ShownRegradeLoop().schedule);
    return {result.timeline_taken + result.strip_taken, result.strip_filed > 0, std::move(result.timeline_rows_filed)};
}

// Places the cards taken this tick and finishes what each asked: a card asked
// again, a published card for the relay's web page.
std::vector<HandledCard> HandleRowCards(MainLoopState& state, std::vector<ThumbnailResult> cards) {
    std::vector<HandledCard> handled;
    for (ThumbnailResult& card : cards) {
        handled.push_back(HandleThumbnailCard(card, Playlist(), state.drop.import_directory, GlThumbnailTextures()));
        const HandledCard& done = handled.back();
        if (!done.ask_again_path.empty()) QueueRowPathRequest(done.row, done.ask_again_path);
        if (done.published) QueueRowThumb(done.row);
    }
    return handled;
}

// Set when a tick took cards or strip pictures: the wakes their workers sent
// may still stand when the wait next looks, with nothing left to take.
bool& TickTookPictures() {
    static bool took = false;
    DOVRANE_MAIN_THREAD_STATIC(took);
    return took;
}

}  // namespace

void TakeRowCards(MainLoopState& state, const ClipFacts& facts) {
    EndCardRowsFrame();
    NoteThumbnailStripLayers(facts.layer_a, facts.layer_b);
    static_assert(kTimelineThumbnailsPerTick == kStripThumbnailsPerTick);
    const StripPicturesTaken strips = TakeStripPictures(facts, kTimelineThumbnailsPerTick);
    const std::vector<HandledCard> cards =
        HandleRowCards(state, TakeUpTo(TakeRowThumbnailResult, kThumbnailResultsPerTick));
    if (strips.taken > 0 || !cards.empty()) TickTookPictures() = true;
}

bool TakeRowCardsBetweenFrames(MainLoopState& state, const ClipFacts& facts, bool others_taken) {
    const auto shown = [](int32_t row) { return row == CurrentRowIndex() || CardRowShown(row); };
    // The worker stops at its result limit: taking twice that drains it.
    constexpr int kLimit = 2 * static_cast<int>(RowThumbnailWorker::kResultLimit);
    // The strip pre-generator and the timeline thumbnail thread wake the
    // loop too: their pictures are taken here, so one for a row nobody sees
    // asks for no frame.
    StripPicturesTaken strips = TakeStripPictures(facts, kLimit);
    const std::vector<HandledCard> cards = HandleRowCards(state, TakeUpTo(TakeRowThumbnailResult, kLimit));
    // A wake whose pictures the tick already took (and showed) needs no frame.
    const bool wake_explained = std::exchange(TickTookPictures(), false) || others_taken;
    if (wake_explained && cards.empty() && strips.taken == 0) return false;
    return PicturesChangeScreen(cards, strips, shown);
}
