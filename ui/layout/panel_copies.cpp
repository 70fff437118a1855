/*
 * Keeps one list of open panel copies and works out where the window of a new copy goes.
 * OpenPanelCopyWindow finds a free number, asks PlacePanelCopyWindow for a rectangle and appends a
 * record with place_pending set; no window is created or moved here. Titles are rebuilt from kind
 * and number rather than stored, and ClosePanelCopy finds its record by comparing them. The list
 * and the front request are main-thread statics handed out by mutable reference.
 */
#include "ui/layout/panel_copies.h"

#include <algorithm>
#include <cmath>

#include "foundation/debug_log.h"
#include "platform/main_thread.h"

namespace {

constexpr char kCopyMark[] = " (Copy ";

// NaN, infinite, zero and negative scales count as 1; the rest are held to 0.5 to 4, so a bad
// scale cannot spoil the sizes computed from it.
float CopyScale(float scale) {
    if (!std::isfinite(scale) || scale <= 0.0f) return 1.0f;
    return std::clamp(scale, 0.5f, 4.0f);
}

bool IsFiniteCopyRect(const PanelRect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// One axis of the cascade: `count` steps off the base, back the other way
// when that leaves the allowed range, else wrapped into it.
float CascadeAxis(float base, float count, float step, float start, float end) {
    float p = base + count * step;
    if (p < start || p > end) {
        p = base - count * step;
        if (p < start || p > end) {
            // Counts the whole steps that fit, with at least one slot so that fmod does not divide
            // by zero. From start 24 to end 100 with step 30 there are 3 slots, so count 3 wraps
            // round to 24.
            const float slots = std::max(std::floor((end - start) / step) + 1.0f, 1.0f);
            p = std::fmod(count, slots) * step + start;
        }
    }
    return std::round(std::min(end, std::max(start, p)));
}

std::string WholePixels(float v) { return std::to_string(static_cast<int64_t>(v)); }

}  // namespace

// Opening or closing a copy can invalidate references and iterators into the list, so do not keep
// them across such a call.
std::vector<PanelCopy>& OpenPanelCopies() {
    static std::vector<PanelCopy> copies;
    DOVRANE_MAIN_THREAD_STATIC(copies);
    return copies;
}

std::string PanelCopyTitle(PanelKind kind, int32_t number) {
    return std::string(PanelKindInfoFor(kind).window_name) + kCopyMark + std::to_string(number) + ")";
}

int32_t CountViewCopies(const std::vector<PanelCopy>& copies, PanelKind kind) {
    return static_cast<int32_t>(
        std::count_if(copies.begin(), copies.end(), [kind](const PanelCopy& c) { return c.kind == kind; }));
}

int32_t OpenCopyCount(PanelKind kind) { return CountViewCopies(OpenPanelCopies(), kind); }

PanelRect PlacePanelCopyWindow(const PanelKindInfo& row, const std::optional<PanelRect>& original,
                               const PanelRect& work_in, float scale, int32_t copy_index) {
    const float v = CopyScale(scale);
    PanelRect work = work_in;
    if (!IsFiniteCopyRect(work) || work.w <= 0.0f || work.h <= 0.0f)
        work = {0.0f, 0.0f, std::round(1280.0f * v), std::round(720.0f * v)};
    // At scale 1 the margin is 24, but at most an eighth of the shorter side: 12 in an area 100
    // high.
    const float margin = std::min(std::floor(std::min(work.w, work.h) * 0.125f), std::round(24.0f * v));
    const float step = std::max(std::round(30.0f * v), 1.0f);
    const float avail_w = std::max(work.w - 2.0f * margin, 1.0f);
    const float avail_h = std::max(work.h - 2.0f * margin, 1.0f);

    bool use_original = false;
    if (original && IsFiniteCopyRect(*original) && original->w > 0.0f && original->h > 0.0f) {
        const float cx = original->x + original->w / 2.0f, cy = original->y + original->h / 2.0f;
        use_original = cx >= work.x && cx <= work.x + work.w && cy >= work.y && cy <= work.y + work.h;
    }
    const float min_w = std::min(avail_w, std::round(v * row.min_width));
    const float min_h = std::min(avail_h, std::round(v * row.min_height));
    const float base_w = use_original ? original->w : std::round(v * row.default_width);
    const float base_h = use_original ? original->h : std::round(v * row.default_height);
    PanelRect out;
    out.w = std::round(std::min(avail_w, std::max(min_w, base_w)));
    out.h = std::round(std::min(avail_h, std::max(min_h, base_h)));

    const float x0 = work.x + margin, x1 = std::max(work.x + work.w - margin - out.w, x0);
    const float y0 = work.y + margin, y1 = std::max(work.y + work.h - margin - out.h, y0);
    const float base_x = use_original ? original->x : (work.w - out.w) / 2.0f + work.x;
    const float base_y = use_original ? original->y : (work.h - out.h) / 2.0f + work.y;
    // Next to an original, copy 1 goes two steps off it; without one, a single step off centre. In
    // a work area 1920 wide from x 0, at scale 1, with a 420 wide original at x 1476, copy 1 would
    // go to 1536, past the limit of 1476, so it steps back to 1416.
    float count =
        copy_index > 0 ? static_cast<float>(copy_index) + (use_original ? 1.0f : 0.0f) : (use_original ? 1.0f : 0.0f);
    out.x = CascadeAxis(base_x, count, step, x0, x1);
    out.y = CascadeAxis(base_y, count, step, y0, y1);
    return out;
}

int32_t OpenPanelCopyWindow(PanelKind kind, const PanelCopyPlaceFacts& facts) {
    const PanelKindInfo& row = PanelKindInfoFor(kind);
    // A kind outside the table gets row 0, whose kind differs, so it is refused here instead of
    // opening a Media & Session copy.
    if (!row.copyable || row.kind != kind) return 0;
    auto& copies = OpenPanelCopies();
    int32_t number = 0;
    // With copies 1 and 3 open the new one gets 2; number stays 0 when all four are taken.
    for (int32_t n = 1; n <= kMostCopiesPerPanel && number == 0; ++n) {
        const bool taken = std::any_of(copies.begin(), copies.end(),
                                       [&](const PanelCopy& c) { return c.kind == kind && c.number == n; });
        if (!taken) number = n;
    }
    if (number == 0) return 0;
    PanelCopy copy;
    copy.kind = kind;
    copy.number = number;
    copy.place_pending = true;
    copy.rect = PlacePanelCopyWindow(row, facts.original, facts.work, facts.scale, number);
    copies.push_back(copy);
    WriteInfoLog("[Window] New window " + PanelCopyTitle(kind, number) + " at " + WholePixels(copy.rect.x) + "," +
                 WholePixels(copy.rect.y) + " " + WholePixels(copy.rect.w) + "x" + WholePixels(copy.rect.h) +
                 (facts.original ? " (from the original)" : " (default size)"));
    return number;
}

bool ClosePanelCopy(const std::string& title) {
    auto& copies = OpenPanelCopies();
    const auto it = std::find_if(copies.begin(), copies.end(),
                                 [&](const PanelCopy& c) { return PanelCopyTitle(c.kind, c.number) == title; });
    if (it == copies.end()) return false;
    copies.erase(it);
    return true;
}

void CloseAllPanelCopies() { OpenPanelCopies().clear(); }

// There is a single slot, so a later request replaces one that was not yet served.
std::string& PanelCopyFrontRequest() {
    static std::string title;
    DOVRANE_MAIN_THREAD_STATIC(title);
    return title;
}
