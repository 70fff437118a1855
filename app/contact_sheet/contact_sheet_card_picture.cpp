/*
 * Chooses and draws the picture of one contact-sheet card. A draw first reads the card's playlist
 * row under the row lock and gathers into an AskedRow either a picture from the cell's ring
 * (synced) or a strip thumbnail (free mode). With the lock released it issues the ImGui draw
 * commands, judges whether the picture is the frame wanted, and returns frame, verdict and mark in
 * CardPictureShown. The synced ask can also run alone, ahead of the draw. Both modes share the
 * canvas state's scrub_frames, which only the free mode writes here.
 */
#include "app/contact_sheet/contact_sheet_card_picture.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <mutex>

#include "app/contact_sheet/contact_sheet_canvas.h"
#include "app/contact_sheet/cells/contact_sheet_cells.h"
#include "app/contact_sheet/contact_sheet_storyboard.h"
#include "model/playlist_item.h"
#include "playback/transport/fps_preset.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_clip_list_hooks.h"
#include "playlist/row_frame_numbering.h"
#include "playlist/timeline_thumbnail_worker.h"
#include "settings/preference_store.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/gl_texture_id.h"

namespace {

constexpr int kLetterbox = 283;
constexpr int kDimming = 284;
constexpr int kHatching = 289;
constexpr int kScrubLine = 290;
constexpr int kWaitingDots = 278;

ImVec2 CardMin(const ContactSheetRect& r) { return ImVec2(r.x0, r.y0); }
ImVec2 CardMax(const ContactSheetRect& r) { return ImVec2(r.x1, r.y1); }

// What the card needs of its row, read under the playlist lock; the cell is
// asked while the lock is held so that a new snapshot copies the row as it is.
struct AskedRow {
    bool found = false;
    int32_t count = 0;
    bool movie = true;
    const ContactSheetCell* cell = nullptr;
    ContactSheetCellPicture picture;  // the picture to draw
    bool exact_strip = false;         // outside the synced mode: the strip holds the frame itself
    bool unmade_strip = false;        // the thumbnail maker could not make that frame
    // Synced, while the cell's ring has no picture yet: the row's strip
    // thumbnail nearest the frame, else its poster, which the player already
    // holds (the Contact Sheet tab shows them), drawn dimmed meanwhile.
    uint32_t stand_in = 0;
    const char* stand_in_source = "none";
};

// The frame comes from the first source that applies: the pointer over the card, the frame last
// hovered, the playhead on the current row, the middle. With 100 frames, no hover yet and another
// row current, that is 50.
int32_t FreeFrame(const CardPictureContext& c, int32_t count, bool& scrubbing) {
    ContactSheetCanvasState& state = TheContactSheetCanvas();
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const ContactSheetRect& slot = c.rects.slot;
    if (c.canvas_hovered && slot.Contains(mouse.x, mouse.y)) {
        scrubbing = true;
        const int32_t frame = CardHoverFrame(mouse.x - slot.x0, slot.x1 - slot.x0, count);
        // Kept by path so that the card rests on this frame after the pointer leaves. Rows of one
        // path share the entry, and AskRing reads the same map when a paused synced sheet scrubs.
        state.scrub_frames[c.path] = frame;
        return frame;
    }
    const auto kept = state.scrub_frames.find(c.path);
    const int32_t frame = kept != state.scrub_frames.end() ? kept->second : (c.current ? c.playhead : count / 2);
    // A kept frame may lie past the end if the row now has fewer frames. An empty row must not
    // reach the clamp: its upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    return count > 0 ? std::clamp(frame, 0, count - 1) : 0;
}

ContactSheetClipTiming TimingOf(const PlaylistItem& row, double sheet_rate) {
    ContactSheetClipTiming timing;
    timing.sheet_rate = sheet_rate;
    timing.clip_rate = FpsPresetValue(row.target_fps_idx, row.custom_fps);
    timing.aligned = Preferences().align_start_frames;
    timing.offset = ContactSheetFrameOffset(row);
    return timing;
}

// Fills in everything but `frame` and `scrubbing`, which AskRing sets once it has settled them.
ContactSheetCellAsk AskOf(const CardPictureContext& c, const PlaylistItem& row) {
    ContactSheetCellAsk ask;
    ask.index = c.index;
    // The cast drops the fraction: a picture 199.7 wide asks for 199 pixels.
    ask.card_w = static_cast<int32_t>(c.rects.picture.x1 - c.rects.picture.x0);
    ask.card_h = static_cast<int32_t>(c.rects.picture.y1 - c.rects.picture.y0);
    ask.cells = std::max(1, c.rows);
    ask.on_screen = c.on_screen;
    ask.near_view = c.near_view;
    // Only a card neither on screen nor near the view may be put off; AskRing reports such a delay
    // as `cell_waits`.
    ask.may_wait = !c.on_screen && !c.near_view;
    ask.playhead = c.playhead;
    ask.first = c.in_point;
    ask.last = c.out_point;
    ask.reverse = c.reverse;
    ask.playing = c.playing;
    ask.timing = TimingOf(row, c.sheet_rate);
    return ask;
}

// The strip is asked with 0 as its fallback rather than the poster, so that a 0 coming back means
// the strip has nothing and the source can be named correctly for the report.
void TakeStandIn(const CardPictureContext& c, const PlaylistItem& row, int32_t frame, AskedRow& asked) {
    const auto layer = row.timeline_textures.find(0);
    const uint32_t strip = layer != row.timeline_textures.end() ? layer->second.Nearest(frame, 0) : 0;
    asked.stand_in = strip != 0 ? strip : c.poster;
    asked.stand_in_source = strip != 0 ? "strip" : (c.poster != 0 ? "poster" : "none");
}

// The synced mode: the cell's ring beside the playhead, or, paused while the
// pointer is over any card, every card scrubbing together.
void AskRing(const CardPictureContext& c, const PlaylistItem& row, AskedRow& asked, CardPictureShown& out) {
    ContactSheetCellAsk ask = AskOf(c, row);
    out.frame = ContactSheetCellFrameFor(c.playhead, row.duration, ask.timing);
    // Only the sign of `scrub_fraction` matters here: the frame itself comes from `scrub_frames`.
    // A path without an entry stays on the playhead's frame, and the duration test keeps the
    // clamp's upper bound from falling to -1.
    if (!c.playing && c.scrub_fraction >= 0.0f) {
        out.scrubbing = true;
        const auto& kept = TheContactSheetCanvas().scrub_frames;
        const auto found = kept.find(c.path);
        if (found != kept.end() && row.duration > 0) out.frame = std::clamp(found->second, 0, row.duration - 1);
        out.frame = SnapToStripStride(out.frame, row.duration, row.is_video);
    }
    // Set last, because the scrub above may have replaced the playhead's frame; the cell must be
    // asked for the same frame that the verdict is later judged against.
    ask.frame = out.frame;
    ask.scrubbing = out.scrubbing;
    asked.cell = RequestContactSheetCell(row, ask);
    out.cell_waits = asked.cell == nullptr && ask.may_wait && ContactSheetRowHasCell(row);
    if (asked.cell != nullptr && out.scrubbing) {
        asked.picture = PickContactSheetCellPicture(*asked.cell, row, out.frame);
    } else if (asked.cell != nullptr) {
        // The latest picture before the frame in play order; its gap and file
        // number only tell of the frame wanted.
        const ContactSheetCellSlot* slot = NearestRingSlot(*asked.cell, out.frame);
        if (slot != nullptr) {
            // With frame 40 wanted and the nearest slot holding 38, the picture reports frame 38,
            // no gap and file number -1, so the card cannot show 38's gap or file number as if
            // they were 40's.
            const bool wanted = slot->frame == out.frame;
            asked.picture = {slot->texture,
                             slot->upload,
                             slot->frame,
                             wanted ? slot->missing_before : 0,
                             wanted ? slot->file_frame : -1,
                             "ring"};
        }
    }
    // Texture 0 covers each way of having no picture: no cell, no slot near the frame, or a slot
    // without a texture.
    if (asked.picture.texture == 0) TakeStandIn(c, row, out.frame, asked);
}

// Outside the synced mode: the row's strip thumbnail of the frame (the
// nearest one while scrubbing), the poster while it is not made, asked for
// once; the cell is only touched, for the report.
void AskStrip(const CardPictureContext& c, const PlaylistItem& row, AskedRow& asked, CardPictureShown& out) {
    // Snapped before anything else, since the strip lookup, the thumbnail request and the report
    // must all name the same frame.
    out.frame = SnapToStripStride(FreeFrame(c, row.duration, out.scrubbing), row.duration, row.is_video);
    const auto layer = row.timeline_textures.find(0);
    const FrameValueMap empty;
    const FrameValueMap& strip = layer != row.timeline_textures.end() ? layer->second : empty;
    const auto held = strip.find(out.frame);
    // Kept apart from the texture, which may also be a neighbour or the poster and so cannot tell
    // whether the frame itself is held. An entry whose texture is 0 counts as not held.
    asked.exact_strip = held != strip.end() && held->second != 0;
    const uint32_t texture = out.scrubbing ? strip.Nearest(out.frame, c.poster) : strip.AtFrame(out.frame, c.poster);
    AskSheetThumbnailOnce(c.index, row.path, out.frame, row.is_video, asked.exact_strip);
    asked.unmade_strip = !asked.exact_strip && RowFrameThumbnailUnmade(row.path, out.frame);
    asked.picture.texture = texture;
    asked.picture.frame = texture != 0 ? out.frame : -1;
    asked.picture.source = asked.exact_strip ? "strip" : (texture != 0 ? "poster" : "none");
    asked.cell = TouchContactSheetCell(row, c.index);
}

AskedRow AskCell(const CardPictureContext& c, CardPictureShown& out) {
    AskedRow asked;
    PlaylistManager& playlist = Playlist();
    std::lock_guard lock(playlist.RowMutex);
    // Index and path date from when the canvas read its rows, and the playlist may have been
    // shortened or reordered since. A mismatch leaves `found` false and nothing is asked, so a
    // card never takes another media's picture.
    if (c.index < 0 || static_cast<uint64_t>(c.index) >= playlist.size()) return asked;
    // The reference is good only under the lock, so what the draw needs later is copied into
    // `asked` and `out`.
    const PlaylistItem& row = playlist.at(static_cast<uint64_t>(c.index));
    if (row.path != c.path) return asked;
    asked.found = true;
    asked.count = row.duration;
    asked.movie = row.is_video;
    if (c.synced) AskRing(c, row, asked, out);
    else
        AskStrip(c, row, asked, out);
    return asked;
}

// Each line climbs from the bottom edge to the top while moving right by the slot's height, so the
// first starts that far left of the slot. For x from 100 to 300 and a height of 120 it runs from
// (-20, bottom) to (100, top), just touching the corner; the clip cuts off what overhangs.
void DrawHatching(ImDrawList* draw, const ContactSheetRect& slot) {
    draw->PushClipRect(CardMin(slot), CardMax(slot), true);
    const float h = slot.y1 - slot.y0;
    for (float x = slot.x0 - h; x < slot.x1; x += 12.0f)
        draw->AddLine(ImVec2(x, slot.y1), ImVec2(x + h, slot.y0), ThemeColorU32(kHatching), 2.0f);
    draw->PopClipRect();
}

}  // namespace

void DrawContactSheetWaitingDots(ImDrawList* draw, const ContactSheetRect& r, float z) {
    // A card out of view draws into a list nobody renders, clipped as the
    // view is: its dots, a dozen triangles each, were most of what a long
    // sheet's first frame filled (and allocated) for the cards it does not show.
    if (!draw->_ClipRectStack.empty()) {
        // ImGui reads these from the top of the clip stack, hence the check that the stack is not
        // empty. A slot that merely touches the clip's edge counts as outside.
        const ImVec2 clip_min = draw->GetClipRectMin(), clip_max = draw->GetClipRectMax();
        if (r.x1 <= clip_min.x || r.x0 >= clip_max.x || r.y1 <= clip_min.y || r.y0 >= clip_max.y) return;
    }
    // A zoom of 0 or less means normal size; others are held between half and double.
    const float s = z > 0.0f ? std::clamp(z, 0.5f, 2.0f) : 1.0f;
    float spacing = 9.0f * s, radius = 2.5f * s;
    const float w = r.x1 - r.x0, h = r.y1 - r.y0;
    // At scale 1 the three dots need 2 * 9 + 2 * 2.5 = 23 pixels. A slot 20 wide gets spacing 5
    // and radius 1.67 instead, about 13.3 across.
    if (w < 2 * spacing + 2 * radius) {
        spacing = w / 4.0f;
        radius = spacing / 3.0f;
    }
    // Checked after the width, so that the radius compared is the one already shrunk.
    if (h < 2 * radius) radius = h / 2.0f;
    const ImVec2 centre((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
    // Keeps the theme's colour but replaces its alpha, the top byte, with 140 of 255.
    const ImU32 colour = (ThemeColorU32(kWaitingDots) & 0x00FFFFFFu) | (140u << 24);
    for (const float dx : {-spacing, 0.0f, spacing})
        draw->AddCircleFilled(ImVec2(centre.x + dx, centre.y), radius, colour, 12);
}

namespace {

// The whole texture is stretched over the picture rect, so that rect must already have the right
// aspect. Dimming and hatching cover the larger `slot` instead.
void DrawTexture(ImDrawList* draw, uint32_t texture, const ContactSheetCardRects& rects) {
    draw->AddImage(GlTextureId(texture), CardMin(rects.picture), CardMax(rects.picture));
}

// `count` must be above 0, which both callers check. Frame 25 of 100 in a slot from 10 to 210
// lands at x = 60; the last frame, 99, at 208, short of the right edge.
void DrawScrubLine(ImDrawList* draw, const ContactSheetRect& slot, int32_t frame, int32_t count) {
    const float x = slot.x0 + static_cast<float>(frame) / static_cast<float>(count) * (slot.x1 - slot.x0);
    draw->AddLine(ImVec2(x, slot.y0), ImVec2(x, slot.y1), ThemeColorU32(kScrubLine), 2.0f);
}

// A slot 220 wide has zoom 1 and one of 440 zoom 2; at 66 or less it stays at 0.3.
float MarkZoom(const ContactSheetRect& slot) { return std::max(0.3f, (slot.x1 - slot.x0) / 220.0f); }

// The strip road: exact when the strip holds the frame, or when the poster
// stands for the row's middle frame; else waiting, dimmed with dots while the
// poster stands in for another frame.
CardPictureShown DrawStripPicture(const CardPictureContext& c, const AskedRow& asked, CardPictureShown out) {
    ImDrawList* draw = c.draw;
    const ContactSheetRect& slot = c.rects.slot;
    const uint32_t texture = asked.picture.texture;
    // Snapped just as FreeFrame's result is, so that a card never hovered and not current, which
    // rests on count / 2, compares equal and counts as exact with its poster alone.
    const int32_t middle = SnapToStripStride(asked.count / 2, asked.count, asked.movie);
    const bool exact = asked.exact_strip || (texture != 0 && out.frame == middle);
    out.verdict = {exact ? kCardExact : kCardWaiting, 0};
    if (texture != 0) DrawTexture(draw, texture, c.rects);
    // Tested before the waiting branch: a frame that could not be made gets no dots, as nothing
    // more is awaited. It applies only while the strip lacks the frame.
    if (asked.unmade_strip) {
        // Its text goes to the footer's chip.
        out.verdict = {kCardUnreadable, 0};
        out.mark = "UNREADABLE";
    } else if (!exact && !out.scrubbing && texture == c.poster && out.frame != middle) {
        // Also reached with neither strip picture nor poster, since 0 equals 0; the dots then lie
        // over the dimmed letterbox.
        draw->AddRectFilled(CardMin(slot), CardMax(slot), ThemeColorU32(kDimming));
        DrawContactSheetWaitingDots(draw, slot, MarkZoom(slot));
    }
    if (out.scrubbing && asked.count >= 1) DrawScrubLine(draw, slot, out.frame, asked.count);
    // Stays -1 while a neighbour or the poster is on the card, even though something is visible.
    out.shown = exact ? out.frame : -1;
    if (asked.cell != nullptr)
        NoteContactSheetCellDraw(ContactSheetCellKey(c.path, false), out.frame, out.shown, out.verdict, texture, 0,
                                 c.playhead, asked.picture.source);
    return out;
}

}  // namespace

// The synced ask reaches this through TimingOf with the playlist lock held, so whatever it calls
// runs under that lock.
int32_t ContactSheetFrameOffset(const PlaylistItem& row) {
    if (Preferences().align_start_frames) return 0;
    const RowFrameNumbering current = CachedCurrentRowFrameNumbering();
    RowFrameNumbering own;
    own.start_frame = row.start_frame;
    own.single_picture = row.single_frame;
    own.first_number_text = row.frame_number_text;
    // Both numberings share one default start, so two rows that fall back on it do not drift
    // apart.
    own.default_start = current.default_start;
    // With first number 1001 on screen and 1009 for this row the offset is -8. Subtracting in 64
    // bits keeps far-apart numbers from overflowing before the clamp brings the result back into
    // range.
    const int64_t offset =
        int64_t{RowFrameNumbering::FirstFrameNumber(current)} - RowFrameNumbering::FirstFrameNumber(own);
    return static_cast<int32_t>(std::clamp<int64_t>(offset, INT32_MIN, INT32_MAX));
}

// The answer is thrown away; what counts is the request left with the cell. `draw` is not touched
// on this path.
void AskContactSheetCardPicture(const CardPictureContext& context) {
    if (!context.synced) return;
    CardPictureShown ignored;
    AskCell(context, ignored);
}

CardPictureShown DrawContactSheetCardPicture(const CardPictureContext& c) {
    CardPictureShown out;
    ImDrawList* draw = c.draw;
    const ContactSheetRect& slot = c.rects.slot;
    const AskedRow asked = AskCell(c, out);
    // Laid down before the row is checked, so a card whose row is gone still shows an empty
    // ground, and its result keeps the defaults.
    draw->AddRectFilled(CardMin(slot), CardMax(slot), ThemeColorU32(kLetterbox));
    if (!asked.found) return out;
    if (!c.synced) return DrawStripPicture(c, asked, out);
    const ContactSheetCell* cell = asked.cell;
    const ContactSheetCellPicture& picked = asked.picture;
    uint32_t texture = picked.texture;
    const auto bad = cell != nullptr ? cell->unreadable.find(out.frame)
                                     : std::map<int32_t, ContactSheetUnreadable>::const_iterator{};
    ContactSheetCardShown facts;
    // The cell is tested first because without one `bad` is an empty iterator that must not be
    // compared or read.
    facts.unreadable = cell != nullptr && bad != cell->unreadable.end();
    facts.shown = texture != 0 && !facts.unreadable;
    facts.stalled = cell != nullptr && cell->stalled;
    facts.wanted = out.frame;
    facts.shown_frame = picked.frame;
    facts.missing_before = picked.frame == out.frame ? picked.missing_before : 0;
    facts.count = asked.count;
    out.verdict = JudgeContactSheetCard(facts);
    // While scrubbing, a neighbouring picture is an acceptable answer, so it is not dimmed as
    // late; `shown` still tells which frame it is.
    if (out.scrubbing && out.verdict.state == kCardLate) out.verdict = {kCardExact, 0};
    // Done after the judgement, so that an unreadable frame shows hatching on the bare letterbox
    // and not an older picture.
    if (facts.unreadable) texture = 0;
    if (texture != 0) DrawTexture(draw, texture, c.rects);
    out.shown = facts.shown ? facts.shown_frame : -1;
    const int32_t file_frame =
        facts.unreadable ? bad->second.file_frame : (picked.frame == out.frame ? picked.file_frame : -1);
    out.mark =
        ContactSheetCardMark(out.verdict.state, out.verdict.late_by, file_frame, facts.missing_before, out.frame);
    // The marks' texts go to the footer's chip; here only what lies over the picture.
    switch (out.verdict.state) {
        case kCardUnreadable: DrawHatching(draw, slot); break;
        case kCardWaiting:
            if (asked.stand_in != 0) {
                DrawTexture(draw, asked.stand_in, c.rects);
                draw->AddRectFilled(CardMin(slot), CardMax(slot), ThemeColorU32(kDimming));
            }
            DrawContactSheetWaitingDots(draw, slot, MarkZoom(slot));
            break;
        case kCardLate: draw->AddRectFilled(CardMin(slot), CardMax(slot), ThemeColorU32(kDimming)); break;
        case kCardMissing:
            if (texture != 0) draw->AddRectFilled(CardMin(slot), CardMax(slot), ThemeColorU32(kDimming));
            break;
        default: break;
    }
    // Drawn last so that dimming and hatching do not cover it.
    if (out.scrubbing && asked.count >= 1) DrawScrubLine(draw, slot, out.frame, asked.count);
    if (cell != nullptr)
        NoteContactSheetCellDraw(ContactSheetCellKey(c.path, false), out.frame, facts.shown_frame, out.verdict, texture,
                                 texture != 0 ? picked.identity : 0, c.playhead,
                                 texture != 0 ? picked.source : asked.stand_in_source);
    return out;
}
