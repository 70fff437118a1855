/*
 * Cuts the strip into cells as wide as one picture at the strip's height, maps each cell's left
 * edge to a clip frame and paints the best texture the store has for it. A cell without a close
 * enough picture leads to a request, and the store's `requested` set keeps later drawings from
 * repeating it. The store's mutex is held just for the lookups, not while hooks run or cells are
 * painted. Frames beyond those available are left to a second pass that hatches them on the same
 * cell grid.
 */
#include "ui/timeline/timeline_filmstrip.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <imgui.h>

#include "playback/panels/player_context.h"
#include "ui/theme_colour_alpha.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/gl_texture_id.h"

namespace {

constexpr float kFallbackAspect = 1.777f;

int32_t ListedFiles(const SharedFileList& files) { return files ? static_cast<int32_t>(files->size()) : 0; }

// The file or movie a request for `frame` reads; empty when there is none yet.
std::string FilmstripRequestPath(const FilmstripTrackFacts& facts, const FilmstripCall& call, int32_t frame) {
    // A movie is one file for all its frames, so its requests differ by frame alone; a sequence
    // has a file per frame.
    if (facts.is_movie) return facts.movie_path;
    const SharedFileList& files = facts.track == 1 ? call.files_b : call.files_a;
    if (!files || frame < 0 || static_cast<size_t>(frame) >= files->size()) return {};
    return (*files)[static_cast<size_t>(frame)];
}

// Adds (path, frame) to the asked set; true when it was not there yet.
bool NoteRequested(FilmstripStore& store, const std::string& path, int32_t frame) {
    std::lock_guard lock(store.mutex);
    // The insert is both the test and the mark, under one lock, so two callers cannot both be told
    // that the pair is new.
    return store.requested.emplace(path, frame).second;
}

void AskForCell(const FilmstripTrackFacts& facts, const FilmstripCall& call, FilmstripStore& store,
                const FilmstripHooks& hooks, int32_t frame, FilmstripDrawn& drawn) {
    // These tests come before NoteRequested: a pair noted but not pushed would stay unasked until
    // the owner empties the set.
    if (facts.drop_pending || !hooks.push) return;
    if (facts.track == 0 && facts.row < 0) return;
    std::string path = FilmstripRequestPath(facts, call, frame);
    if (path.empty() || !NoteRequested(store, path, frame)) return;
    TimelineThumbnailRequest request;
    request.path = std::move(path);
    request.track = facts.track;
    request.frame = frame;
    request.movie = facts.is_movie ? 1 : 0;
    request.layer = facts.layer;
    request.row_index = facts.track == 0 ? facts.row : -1;
    request.generation = facts.track == 1 ? facts.track_b_generation : 0;
    if (hooks.item) request.item = hooks.item();
    hooks.push(std::move(request));
    ++drawn.requests;
}

// The part past the frames known so far: cells crossed by a rising line.
void DrawUnknownHatch(ImDrawList* draw, const FilmstripCall& call, float painted_end, float cell,
                      FilmstripDrawn& drawn) {
    const float bottom = call.top + call.height;
    draw->PushClipRect(ImVec2(std::floor(std::max(painted_end, call.visible_left)), call.top),
                       ImVec2(call.visible_right, bottom), true);
    const ImU32 fill = ThemeColorU32(kThemeFilmstripHatchFill);
    const ImU32 line = ThemeColorU32(kThemeFilmstripHatchLine);
    for (int32_t i = 0;; ++i) {
        const float left = call.x + static_cast<float>(i) * cell;
        if (left > call.x + call.width || left > call.visible_right) break;
        const float right = left + cell;
        // Cells are counted from the strip's start so the hatch keeps the pictures' grid. With
        // painted_end 240 pixels in and 100 pixel cells, cells 0 and 1 are skipped, and cell 2
        // (200 to 300) is drawn but clipped to begin at 240.
        if (right <= painted_end) continue;
        draw->AddRectFilled(ImVec2(left, call.top), ImVec2(right, bottom), fill);
        draw->AddLine(ImVec2(left, bottom), ImVec2(right, call.top), line, 1.0f);
        ++drawn.hatched;
    }
    draw->PopClipRect();
}

// A frame with no picture: the hatch's fill crossed corner to corner in the
// secondary text's ink (the hatch's own line is too faint on light themes),
// so the cell cannot pass for the picture of the frame beside it.
void DrawUnreadableCell(ImDrawList* draw, const ImVec2& from, const ImVec2& to) {
    const ImU32 line = ThemeColorU32(kThemeSecondaryText);
    draw->AddRectFilled(from, to, ThemeColorU32(kThemeFilmstripHatchFill));
    draw->AddLine(ImVec2(from.x, to.y), ImVec2(to.x, from.y), line, 1.5f);
    draw->AddLine(from, to, line, 1.5f);
}

}  // namespace

// Takes the first usable source in this order: the measured thumbnails, track A's picture size,
// the size from A's movie reader, then 16 by 9. Track B has no size of its own here, so it goes
// from the measured aspect straight to 16 by 9.
float FilmstripPictureAspect(const FilmstripTrackFacts& facts, float* width, float* height) {
    float w = 16.0f, h = 9.0f;
    if (facts.measured_aspect > 0.0f) {
        // Only the ratio is known here, so a size is made up to carry it: 1.85 becomes 1850 by
        // 1000.
        w = std::round(facts.measured_aspect * 1000.0f);
        h = 1000.0f;
    } else if (facts.track == 0 && facts.picture_width >= 2.0f && facts.picture_height >= 2.0f) {
        w = facts.picture_width;
        h = facts.picture_height;
    } else if (facts.track == 0 && facts.is_movie && facts.movie_width >= 1.0f && facts.movie_height >= 1.0f) {
        w = facts.movie_width;
        h = facts.movie_height;
    }
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
    const float aspect = h != 0.0f ? w / h : 0.0f;
    // Written as a negated comparison so that a NaN aspect also ends in the fallback.
    return (h == 0.0f || !(aspect > 0.01f)) ? kFallbackAspect : aspect;
}

int32_t FilmstripFramesAvailable(const FilmstripTrackFacts& facts, const FilmstripCall& call) {
    if (facts.is_movie) return std::max(0, facts.movie_frames);
    return ListedFiles(facts.track == 1 ? call.files_b : call.files_a);
}

int32_t FilmstripCellFrame(int32_t index, float cell, float width, int64_t frames) {
    if (width <= 0.0f || frames <= 0) return 0;
    // The cell's left edge decides: cell 2 at 160 pixels wide, in a 1600 pixel strip of 240
    // frames, gives 2 * 160 / 1600 * 240 = 48.
    const double at = static_cast<double>(index) * cell / width * static_cast<double>(frames);
    // A cell that starts exactly at the strip's right edge would give `frames` itself, one past
    // the last index.
    return static_cast<int32_t>(std::min<double>(std::trunc(at), static_cast<double>(frames - 1)));
}

int32_t SnapFilmstripFrame(int32_t frame, bool movie, int64_t frames, int32_t available) {
    if (movie) {
        // One step is a hundredth of the clip, but at least 3 frames. In a movie of 1000 frames
        // the step is 10, so frames 340 to 349 all become 340 and share one thumbnail.
        const int64_t step = std::max<int64_t>(frames / 100, 3);
        frame = static_cast<int32_t>(frame - frame % step);
    }
    const int64_t last = std::min<int64_t>(frames, available) - 1;
    // With nothing available `last` is -1; raising it to 0 keeps the clamp's bounds in order,
    // which std::clamp requires.
    return static_cast<int32_t>(std::clamp<int64_t>(frame, 0, std::max<int64_t>(last, 0)));
}

FilmstripPick PickFilmstripThumbnail(const FrameValueMap& textures, int32_t frame, int64_t frames) {
    const auto exact = textures.find(frame);
    if (exact != textures.end()) return {exact->second, true};
    if (textures.empty()) return {};
    // The exact key is known to be absent, so this is the first thumbnail later than `frame`, and
    // the one before it is the last earlier one.
    auto above = textures.lower_bound(frame);
    auto chosen = above;
    if (above == textures.end()) {
        chosen = std::prev(above);
    } else if (above != textures.begin()) {
        const auto below = std::prev(above);
        // Ties go to the lower frame.
        if (static_cast<int64_t>(frame) - below->first <= static_cast<int64_t>(above->first) - frame) chosen = below;
    }
    // For 1000 frames the tolerance is 5: with thumbnails at 40 and 50, frame 45 takes 40 by the
    // tie rule and counts as good, being 5 away.
    const int64_t tolerance = std::max<int64_t>(frames / 200, 2);
    const bool good = chosen->first >= 0 && std::llabs(static_cast<int64_t>(chosen->first) - frame) <= tolerance;
    return {chosen->second, good};
}

int32_t DrawTimelineFilmstrip(const PlayerContext& context, const FilmstripTrackFacts& facts, const FilmstripCall& call,
                              FilmstripStore& store, const FilmstripHooks& hooks, FilmstripDrawn* drawn_out) {
    FilmstripDrawn drawn;
    float w = 0.0f, h = 0.0f;
    const float aspect = FilmstripPictureAspect(facts, &w, &h);
    const float par = hooks.pixel_aspect ? hooks.pixel_aspect(w, h) : 1.0f;
    const int32_t available = FilmstripFramesAvailable(facts, call);
    drawn.available = available;
    // At least one pixel wide, so the division below is defined and the cell loops move forward.
    const float cell = std::max(1.0f, par * aspect * call.height);
    const double cells = call.width > 0.0f ? std::ceil(call.width / cell) : 0.0;
    if (!(cells > 0.0)) {
        if (drawn_out != nullptr) *drawn_out = drawn;
        return available;
    }
    drawn.cell_width = cell;
    const int64_t frames = context.frame_count;
    const bool partial = available > 0 && available < frames;
    // With 60 of 240 frames listed in a 960 pixel strip, pictures end 240 pixels in.
    const float painted_end = partial ? call.x + call.width * static_cast<float>(available) / static_cast<float>(frames)
                                      : call.x + call.width;
    drawn.painted_right = painted_end;
    ImDrawList* draw = call.draw_list != nullptr ? call.draw_list : ImGui::GetWindowDrawList();
    const float bottom = call.top + call.height;
    // The cell that straddles painted_end is cut there, leaving the rest of it to the hatch.
    draw->PushClipRect(ImVec2(call.visible_left, call.top), ImVec2(std::min(painted_end, call.visible_right), bottom),
                       true);
    std::unordered_set<uint32_t> distinct;
    for (int32_t i = 0;; ++i) {
        const float left = call.x + static_cast<float>(i) * cell;
        if (left > call.x + call.width) break;
        const float right = left + cell;
        if (right < call.visible_left || left > call.visible_right) continue;
        const ImVec2 from(left, call.top), to(right, bottom);
        int32_t frame = FilmstripCellFrame(i, cell, call.width, frames);
        // With no frame available `partial` is false, so painted_end is the full width and
        // placeholders fill the strip without a hatch.
        if (available <= 0) {
            draw->AddRectFilled(from, to, ThemeColorU32(kThemeFilmstripPlaceholder));
            ++drawn.cells;
            ++drawn.placeholders;
            continue;
        }
        if (frame >= available) continue;
        ++drawn.cells;
        // Snapping follows the availability test, which has to judge the cell's own frame: the
        // snap clamps to the last available one and would hide that the frame is not there yet.
        frame = SnapFilmstripFrame(frame, facts.is_movie, frames, available);
        if (hooks.unreadable && hooks.unreadable(frame)) {
            DrawUnreadableCell(draw, from, to);
            ++drawn.unreadable;
            // Counted as good because asking again would bring nothing, so a strip with damaged
            // files can still reach good == cells.
            ++drawn.good;
            continue;
        }
        FilmstripPick pick;
        {
            // The lock has to end with this block: AskForCell takes the same mutex below, and
            // std::mutex cannot be locked twice by one thread.
            std::lock_guard lock(store.mutex);
            pick = PickFilmstripThumbnail(store.textures, frame, frames);
        }
        if (pick.texture != 0) {
            draw->AddRectFilled(from, to, ThemeColorU32(kThemeFilmstripBehindPicture));
            draw->AddImage(GlTextureId(pick.texture), from, to);
            ++drawn.pictures;
            distinct.insert(pick.texture);
        } else {
            draw->AddRectFilled(from, to, ThemeColorU32(kThemeFilmstripPlaceholder));
            // A stored texture of 0 under the exact frame comes back as good; clearing the flag
            // lets the cell be asked for.
            pick.good = false;
        }
        if (pick.good) ++drawn.good;
        else
            AskForCell(facts, call, store, hooks, frame, drawn);
    }
    // Popped before the hatch, whose clip is intersected with the current one: inside this clip,
    // which ends at painted_end, nothing of it would show.
    draw->PopClipRect();
    if (painted_end < call.x + call.width) DrawUnknownHatch(draw, call, painted_end, cell, drawn);
    drawn.distinct = static_cast<int32_t>(distinct.size());
    if (drawn_out != nullptr) *drawn_out = drawn;
    return available;
}
