/*
 * Places the toolbar, column heads and list of the metadata tab as rectangles, trying five fold
 * levels from the roomiest to the most compact and keeping the first that fits the width. Each try
 * builds a new placer, whose toolbar and header steps hand a running y downwards, so the list
 * takes the height they leave. Every rectangle passes through one function that can only clear the
 * shared fit flag. Only width decides the level; too little height just shrinks the list.
 */
#include "ui/inspector/metadata_tab_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

// The item is stored even when it does not fit, so the last level still yields a full set of
// rectangles. Half a pixel of slack absorbs rounding: with left 14 and inner width 500, a right
// edge up to 514.5 passes. The test uses the width before it is clamped, so a negative width does
// not fail on the right by itself; callers check their own minimums.
void PlaceLayoutItem(PlacedLayout& layout, float left, float inner_width, int32_t kind, float x, float y, float width,
                     float height) {
    layout.items.push_back({kind, x, y, std::max(width, 0.0f), height});
    if (x < left - 0.5f || x + width > left + inner_width + 0.5f) layout.fits = false;
}

namespace {

constexpr int32_t kMostCompactLevel = 4;

// One level's placing, in whole pixels of the scale.
class MetadataTabPlacer {
public:
    // A scale of zero or less falls back to 1, so sizes never collapse or turn negative.
    MetadataTabPlacer(const MetadataTabMetrics& metrics, int32_t level, bool& fits)
        : m_(metrics), level_(level), fits_(fits), s_(metrics.scale > 0.0f ? metrics.scale : 1.0f) {
        pad_ = Px(14.0f);
        gap_ = Px(8.0f);
        rowH_ = Px(36.0f);
        top_ = Px(12.0f);
        vgap_ = Px(8.0f);
        inner_ = std::max(m_.availWidth - 2.0f * pad_, 0.0f);
        selector_ = m_.hasB;
        diffOnly_ = m_.hasB && m_.view == 2;
        // Without B the view is ignored and A is shown, so there is always at least one value
        // column.
        showA_ = !m_.hasB || m_.view != 1;
        showB_ = m_.hasB && (m_.view == 1 || m_.view == 2);
    }

    // Runs once per placer, since the items are moved out at the end and the fit flag is never set
    // back to true.
    MetadataTabLayout Place() {
        out_.level = level_;
        out_.stacked = level_ >= 1;
        out_.compactKey = level_ >= 2;
        out_.stackedColumns = level_ >= 3;
        out_.separateRows = level_ >= 4;
        out_.rowHeight = Px(26.0f);
        out_.groupHeaderHeight = Px(28.0f);
        out_.lineHeight = Px(18.0f);
        if (inner_ < m_.searchWidth) placed_.fits = false;
        float y = level_ == 0 ? ToolbarOneRow() : level_ < kMostCompactLevel ? ToolbarTwoRows() : ToolbarPieceRows();
        y += top_;
        out_.toolbarEnd = out_.headerY = y;
        out_.valueColumns = (showA_ ? 1 : 0) + (showB_ ? 1 : 0);
        out_.keyX = pad_;
        y = level_ <= 2 ? HeaderSideBySide(y) : HeaderStacked(y);
        // The header steps return the top of their last line, so one line height is added here. At
        // scale 1 and level 0 the toolbar ends at 48, the header starts at 60 and the list at 80.
        y += Px(20.0f);
        out_.headerHeight = y - out_.headerY;
        out_.tableY = y;
        out_.tableHeight = std::max(m_.availHeight - y, 0.0f);
        Add(kMetadataList, pad_, out_.tableY, inner_, out_.tableHeight);
        out_.rects = std::move(placed_.items);
        fits_ = placed_.fits;
        return out_;
    }

private:
    float Px(float size) const { return std::round(size * s_); }

    void Add(int32_t id, float x, float y, float width, float height) {
        PlaceLayoutItem(placed_, pad_, inner_, id, x, y, width, height);
    }

    // Search takes what the other pieces leave. At scale 1, an inner width of 500 with a selector
    // of 120 and a toggle of 130 leaves 500 - 128 - 138 = 234, below the least 240, so this level
    // fails.
    float ToolbarOneRow() {
        const float selector = selector_ ? gap_ + m_.selectorWidth : 0.0f;
        const float diffOnly = diffOnly_ ? gap_ + m_.diffOnlyWidth : 0.0f;
        const float search = inner_ - selector - diffOnly;
        const float least = selector_ || diffOnly_ ? std::max(Px(240.0f), m_.searchWidth) : m_.searchWidth;
        if (search < least) placed_.fits = false;
        Add(kMetadataSearch, pad_, top_, search, rowH_);
        float x = pad_ + std::max(search, 0.0f);
        if (selector_) {
            Add(kMetadataSelector, x + gap_, top_, m_.selectorWidth, rowH_);
            x += gap_ + m_.selectorWidth;
        }
        if (diffOnly_) Add(kMetadataDiffOnly, x + gap_, top_, m_.diffOnlyWidth, rowH_);
        return top_ + rowH_;
    }

    float ToolbarTwoRows() {
        Add(kMetadataSearch, pad_, top_, inner_, rowH_);
        // The toggle needs B just as the selector does, so no selector means no second row.
        if (!selector_) return top_ + rowH_;
        const float y2 = top_ + rowH_ + vgap_;
        Add(kMetadataSelector, pad_, y2, m_.selectorWidth, rowH_);
        float needed = m_.selectorWidth;
        if (diffOnly_) {
            Add(kMetadataDiffOnly, pad_ + m_.selectorWidth + gap_, y2, m_.diffOnlyWidth, rowH_);
            needed += gap_ + m_.diffOnlyWidth;
        }
        if (needed > inner_) placed_.fits = false;
        return y2 + rowH_;
    }

    float ToolbarPieceRows() {
        Add(kMetadataSearch, pad_, top_, inner_, rowH_);
        float y = top_ + rowH_;
        if (selector_) {
            Add(kMetadataSelector, pad_, y + vgap_, m_.selectorWidth, rowH_);
            y += vgap_ + rowH_;
        }
        if (diffOnly_) {
            Add(kMetadataDiffOnly, pad_, y + vgap_, m_.diffOnlyWidth, rowH_);
            y += vgap_ + rowH_;
        }
        return y;
    }

    float HeaderSideBySide(float y) {
        const float key = Px(170.0f);
        out_.keyWidth = level_ < 2 ? key : std::max(std::min(Px(0.34f * inner_), key), Px(96.0f));
        const int32_t n = std::max(out_.valueColumns, 1);
        // Each value column has one gap before it. At scale 1 and level 0, an inner width of 500
        // with two columns gives (500 - 170 - 16) / 2 = 157, above the minimum of 120. Rounding
        // down keeps the last column inside the right edge.
        out_.valueWidth = std::floor((inner_ - out_.keyWidth - static_cast<float>(n) * gap_) / static_cast<float>(n));
        if (out_.valueWidth < (level_ == 2 ? Px(80.0f) : Px(120.0f))) placed_.fits = false;
        float x = out_.keyWidth + pad_ + gap_;
        if (showA_) {
            out_.aX = x;
            x += out_.valueWidth + gap_;
        }
        if (showB_) out_.bX = x;
        const float colH = Px(20.0f);
        Add(kMetadataKeyHeader, pad_, y, out_.keyWidth, colH);
        if (showA_) Add(kMetadataAHeader, out_.aX, y, out_.valueWidth, colH);
        if (showB_) Add(kMetadataBHeader, out_.bX, y, out_.valueWidth, colH);
        return y;
    }

    // The names flow after "KEY" and wrap to a line of their own when they
    // do not fit; returns the last line's y.
    float HeaderStacked(float y) {
        const float indent = Px(16.0f);
        out_.keyWidth = inner_;
        // A and B share one indent and the full remaining width, because their values sit on
        // separate lines here.
        out_.valueWidth = std::max(inner_ - indent, 0.0f);
        if (showA_) out_.aX = pad_ + indent;
        if (showB_) out_.bX = pad_ + indent;
        const float colH = Px(20.0f);
        const float keyWidth = std::min(inner_, m_.keyHeaderWidth);
        Add(kMetadataKeyHeader, pad_, y, keyWidth, colH);
        float end = pad_ + keyWidth;
        // Names are cut to the inner width, so a wrapped one fits its line. With an inner width of
        // 200, a key head of 30 and names of 100 and 90 at scale 1, A spans 52 to 152; B would end
        // at 250, past 214, so it moves to x 14 one line down.
        const auto flow = [&](int32_t id, float nameWidth) {
            const float width = std::min(inner_, nameWidth);
            float x = end + gap_;
            if (x > pad_ && x + width > pad_ + inner_) {
                y += colH;
                x = pad_;
            }
            Add(id, x, y, width, colH);
            end = x + std::max(width, 0.0f);
        };
        if (showA_) flow(kMetadataAHeader, m_.aNameWidth);
        if (showB_) flow(kMetadataBHeader, m_.bNameWidth);
        return y;
    }

    const MetadataTabMetrics& m_;
    int32_t level_;
    bool& fits_;
    float s_;
    // Must stay declared after fits_, which its initializer reads.
    PlacedLayout placed_{{}, fits_};
    float pad_ = 0.0f, gap_ = 0.0f, rowH_ = 0.0f, top_ = 0.0f, vgap_ = 0.0f, inner_ = 0.0f;
    bool selector_ = false, diffOnly_ = false, showA_ = true, showB_ = false;
    MetadataTabLayout out_;
};

}  // namespace

// The caller must pass fits as true: it is only ever cleared here, so a false left from an earlier
// try would stay.
MetadataTabLayout LayoutMetadataPanelAtFold(const MetadataTabMetrics& metrics, int32_t level, bool& fits) {
    return MetadataTabPlacer(metrics, std::clamp(level, 0, kMostCompactLevel), fits).Place();
}

MetadataTabLayout LayoutMetadataPanel(const MetadataTabMetrics& metrics) {
    for (int32_t level = 0; level < kMostCompactLevel; ++level) {
        bool fits = true;
        MetadataTabLayout layout = LayoutMetadataPanelAtFold(metrics, level, fits);
        if (fits) return layout;
    }
    bool fits = true;
    // The last level is returned whether it fits or not, with overflow telling the caller which.
    MetadataTabLayout layout = LayoutMetadataPanelAtFold(metrics, kMostCompactLevel, fits);
    layout.overflow = !fits;
    return layout;
}
