#pragma once
// The notices over the viewer: the frame's notices (the 8-bit cache warning,
// an alpha channel not loaded, a multi-layer picture, and the posted notice
// of ShowViewerNotice), laid out as a stack of cards at the viewer's top
// right that folds into a pill when there is no room or the user collapses
// it, drawn, and reported to scripts. Main thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <imgui.h>

#include "media/readers/file_kind_notice_keys.h"
#include "playback/panels/session_ui_rect.h"

enum NoticeKind : int32_t { kNoticePrecision = 0, kNoticeAlpha = 1, kNoticeLayers = 2, kNoticeMedia = 3 };

// What a notice's button does: 1 cache 16-bit half, 2 cache 32-bit float,
// 3 load alpha, 4 dismiss alpha, 5 dismiss layers, 6 dismiss the posted notice.
struct NoticeButton {
    std::string id;
    std::string label;
    int32_t action = 0;
    bool primary = false;
};

struct ViewerNotice {
    int32_t kind = kNoticeMedia;
    std::string text;
    int32_t icon = 0;  // 1: a raised hand drawn after the text
    bool warn = false;
    std::vector<NoticeButton> buttons;
    int32_t posted_subject = -1;  // a posted notice's NoticeSubject; -1 for the frame's own notices
};

// A notice posted through ShowViewerNotice, as the frame finds it.
struct PostedViewerNotice {
    std::string text;
    double age = 0.0;  // seconds since it was posted
    int32_t subject = 0;
};

// The 8-bit cache warning; the strong form names the risk for grading.
std::string EightBitCacheNoticeText(bool strong);
// The notice of a kind with its buttons; `essential` words the 8-bit warning for that level.
ViewerNotice NewViewerNotice(int32_t kind, const std::string& text, bool essential = false);

struct ViewerNoticesInputs {
    bool essential_level = false;
    bool notifications_enabled = true;  // "enable_chat_notifications"
    bool precision_due = false;
    bool alpha_detected = false;
    bool alpha_loaded = false;
    bool alpha_dismissed = false;
    bool layers_detected = false;
    bool layers_dismissed = false;
    uint32_t persistent_dismissals = 0;  // bit 3 "alpha", bit 4 "layers"
    std::string layer_name;
    std::vector<PostedViewerNotice> posted;  // the oldest first
};

// The frame's notices in their fixed order, then the posted ones, each for 30 seconds.
std::vector<ViewerNotice> BuildViewerNotices(const ViewerNoticesInputs& inputs);

// The card in B's part of the viewer while compare is on and track B holds nothing.
inline constexpr const char* kTrackBEmptyText = "Track B is empty: drop a clip here or use Compare as B";

struct ViewerNoticesModel {
    float scale = 1.0f;
    SessionUiRect viewer;
    SessionUiRect track_b_empty_side;      // B's part of the picture while its card shows; not drawn otherwise
    std::vector<SessionUiRect> obstacles;  // overlays the notices keep clear of
    // Overlays only the track-B card keeps clear of (the technical check's
    // card, which itself keeps clear of the notices).
    std::vector<SessionUiRect> track_b_obstacles;
    std::vector<ViewerNotice> notices;
};

// Collapsed, opened from the pill, the pill asking for attention, and the
// notices of the last frame.
using ViewerNoticesState = ViewerNoticeCardState;

// Measures with the current font: a text's wrapped height, a label's width, a button's width.
struct ViewerNoticeMeasure {
    std::function<float(const std::string& text, float wrap_width)> text_height;
    std::function<float(const std::string& text)> label_width;
    std::function<float(const std::string& text)> words_width;  // at the cards' text size
    std::function<float(const std::string& label)> button_width;
};

struct NoticeCardLayout {
    int32_t kind = kNoticeMedia;
    SessionUiRect box;
    SessionUiRect text_box;
    std::vector<SessionUiRect> buttons;
};

struct NoticeStackLayout {
    bool shown = false;
    bool pill = false;
    bool folded_for_room = false;
    bool over_obstacles = false;
    bool clipped = false;
    float width = 0.0f;
    float height = 0.0f;
    SessionUiRect stack;
    SessionUiRect header;
    SessionUiRect count_text;
    SessionUiRect collapse;
    SessionUiRect pill_box;
    std::vector<NoticeCardLayout> cards;
};

struct TrackBEmptyCard {
    SessionUiRect box;       // not drawn when there is no card
    SessionUiRect text_box;  // the text wraps at its width
};

// The track-B card in `side`, centred across and a third of the way down (clear
// of the wipe handle at the line's middle): as wide as the text of natural width
// `text_width` needs, narrowed to the side less its margins; its height from
// the measure's wrapped text height. It moves down below `obstacles` (the
// other overlays) while it still fits in the side.
TrackBEmptyCard LayoutTrackBEmptyCard(const SessionUiRect& side, float text_width, float scale,
                                      const ViewerNoticeMeasure& measure,
                                      const std::vector<SessionUiRect>& obstacles = {});

struct ViewerNoticesOutput {
    int32_t action = 0;
    int32_t card = -1;  // the notice whose button gave the action
    TrackBEmptyCard track_b_card;
    bool collapse_clicked = false;
    bool pill_clicked = false;
    bool unfolded_by_new = false;
    NoticeStackLayout layout;
};

// "1 notice", "3 notices".
std::string NoticeCountLabel(std::size_t count);
// Rows of item indexes, in order: an item starts a new row when there is none
// yet or when the row's width, the gap and the item would pass `max_width`;
// an item wider than the maximum gets a row of its own.
std::vector<std::vector<int32_t>> WrapIntoRows(const std::vector<float>& widths, float max_width, float gap);

// Keeps the frame's notice keys; a new one unfolds the stack and marks it unseen. True when it unfolded.
bool UpdateViewerNoticesState(ViewerNoticesState& state, const std::vector<ViewerNotice>& notices);

NoticeStackLayout LayoutViewerNotices(const ViewerNoticesModel& model, const ViewerNoticesState& state,
                                      const ViewerNoticeMeasure& measure);

// Draws the pill or the header and cards into the current frame.
ViewerNoticesOutput DrawViewerNotices(const ViewerNoticesModel& model, ViewerNoticesState& state);

// The "viewer_notices" report of the last drawn frame, as JSON text.
std::string ViewerNoticesReportJson(const ViewerNoticesModel& model, const ViewerNoticesState& state,
                                    const ViewerNoticesOutput& output, uint64_t frame);

// The notice pill for `label`: round(12 s) + 2 x round(10 s) wider than the
// label at 0.75 of the font size; round(24 s) high.
float NoticePillWidth(const std::string& label, float scale);
// The notice pill over `box` in the current window: an opaque round-ended
// card with the label and a corner triangle, outlined in the accent while
// `unseen`; true when clicked.
bool DrawNoticePill(const char* id, const SessionUiRect& box, const std::string& label, const char* tooltip,
                    bool unseen, float scale);

// A raised hand centred on `centre`, `size` high (the icon after a notice's text).
void DrawNoticeHand(ImDrawList* draw, ImVec2 centre, float size, ImU32 colour);
