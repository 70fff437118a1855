/*
 * Paints held scope results with ImGui draw-list primitives. DrawScopePlot fills the background,
 * clips to the plot, picks a painter by the requested kind and the results' mask, and frames the
 * plot at the end. Waveform, parade and vectorscope share DrawScopeDensity, which turns a grid of
 * counts into vertical runs of translucent rectangles and counts them against a budget; the
 * histogram draws its bars and luma line directly. Graticules map values to the centres of grid
 * cells, so that lines and density agree. Colours are looked up by role through ScopeColour.
 */
#include "ui/scopes/scope_plots.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"

namespace {

// Palette slots of the roles: the scopes' own slots where the palette has
// them, the base roles otherwise.
constexpr int kRoleSlots[kScopeRoleCount] = {
    356,             // background
    357,             // grid
    358,             // major grid
    361,             // waveform trace
    362,             // vectorscope trace
    365,             // luma line
    363,             // skin-tone line
    364,             // clip marks
    360,             // labels
    kThemeRed,       // red channel
    kThemeGreen,     // green channel
    361,             // blue channel
    kThemeNegative,  // magenta target
    362,             // cyan target
    kThemeOrange,    // yellow target
};

ImVec2 PlotVec(float x, float y) { return ImVec2(x, y); }

// Replaces the alpha byte instead of multiplying it, so any alpha already in the colour is lost.
// An alpha of 0.92 becomes 235 of 255.
uint32_t WithAlpha(uint32_t colour, float alpha) {
    const auto a = static_cast<uint32_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    return (colour & 0x00FFFFFFu) | (a << 24);
}

float Round(float v) { return std::round(v); }

void DrawHistogramPlot(ImDrawList* list, const ScopeRect& r, const ScopeResults& results, float s) {
    for (int i = 1; i <= 3; ++i) {
        const float x = Round(r.x0 + static_cast<float>(i) * r.Width() / 4.0f) + 0.5f;
        list->AddLine(PlotVec(x, r.y0), PlotVec(x, r.y1), ScopeColour(kScopeGrid), 1.0f);
    }
    const ScopeHistogram& h = results.histogram;
    // The quarter lines above are already drawn, so a histogram without usable bins still shows
    // its grid.
    if (h.bins <= 0 || h.red.size() != static_cast<size_t>(h.bins)) return;
    // The vertical scale comes from the inner bins, leaving out the first and last, so that a
    // spike of pure black or white does not flatten the rest. With an inner peak of 200, an end
    // bin of 5000 is simply capped at full height. If the inner bins are all empty, the overall
    // maximum is used, and the floor of 1 keeps the division valid.
    uint32_t inner = 0;
    for (int32_t i = 1; i + 1 < h.bins; ++i)
        inner = std::max({inner, h.red[static_cast<size_t>(i)], h.green[static_cast<size_t>(i)],
                          h.blue[static_cast<size_t>(i)], h.luma[static_cast<size_t>(i)]});
    const float u = static_cast<float>(std::max<uint32_t>(inner == 0 ? h.max : inner, 1));
    // A full bar stops 8 scaled pixels below the top of the plot.
    const float m = std::max(r.Height() - Round(8.0f * s), 1.0f);
    const float bw = r.Width() / static_cast<float>(h.bins);
    const std::vector<uint32_t>* channels[3] = {&h.red, &h.green, &h.blue};
    const ScopeColourRole roles[3] = {kScopeChannelR, kScopeChannelG, kScopeChannelB};
    for (int c = 0; c < 3; ++c) {
        // Translucent, so that the three channels stay readable where they overlap.
        const uint32_t colour = ScopeColour(roles[c], 0.45f);
        for (int32_t i = 0; i < h.bins; ++i) {
            const uint32_t count = (*channels[c])[static_cast<size_t>(i)];
            if (count == 0) continue;
            const float top = r.y1 - std::min(static_cast<float>(count) / u, 1.0f) * m;
            list->AddRectFilled(PlotVec(r.x0 + static_cast<float>(i) * bw, top),
                                PlotVec(r.x0 + static_cast<float>(i + 1) * bw, r.y1), colour);
        }
    }
    std::vector<ImVec2> line;
    line.reserve(static_cast<size_t>(h.bins));
    for (int32_t i = 0; i < h.bins; ++i) {
        const float c = static_cast<float>(h.luma[static_cast<size_t>(i)]);
        // The half-bin offset puts each luma point over the middle of its bar.
        line.push_back(PlotVec(r.x0 + (static_cast<float>(i) + 0.5f) * bw, r.y1 - std::min(c / u, 1.0f) * m));
    }
    list->AddPolyline(line.data(), static_cast<int>(line.size()), ScopeColour(kScopeLuma, 0.8f), ImDrawFlags_None,
                      std::max(1.2f * s, 1.0f));
    const float side = Round(6.0f * s), top = r.y0 + Round(4.0f * s), inset = Round(2.0f * s);
    const uint32_t warn = ScopeColour(kScopeClipWarn);
    // Clip marks are triangles pointing down, white clipping in the right corner and black in the
    // left. A single clipped count is enough to show one.
    if (results.clip.white > 0) {
        const float x1 = r.x1 - inset;
        list->AddTriangleFilled(PlotVec(x1 - side, top), PlotVec(x1, top), PlotVec(x1 - side * 0.5f, top + side), warn);
    }
    if (results.clip.black > 0) {
        const float x0 = r.x0 + inset;
        list->AddTriangleFilled(PlotVec(x0, top), PlotVec(x0 + side, top), PlotVec(x0 + side * 0.5f, top + side), warn);
    }
}

void DrawLevelGraticule(ImDrawList* list, const ScopeRect& r, int32_t rows, float lo, float hi, bool numbers,
                        const ScopesViewParams& params) {
    const auto row_count = static_cast<float>(std::max(rows, 1));
    // Maps a level to the centre of its density row, with the lowest level half a row above the
    // bottom edge. With 101 rows and a range of 0 to 1, level 0.5 gives (50 + 0.5) / 101, exactly
    // half the height. The range is a divisor, so hi must differ from lo.
    auto line_y = [&](float level) {
        return r.y1 - ((level - lo) / (hi - lo) * (row_count - 1.0f) + 0.5f) / row_count * r.Height();
    };
    for (const IreTick& tick : MakeIreTicks(10)) {
        if (tick.level < lo || tick.level > hi) continue;
        const float y = Round(line_y(tick.level)) + 0.5f;
        list->AddLine(PlotVec(r.x0, y), PlotVec(r.x1, y), ScopeColour(kScopeGrid, tick.major ? 1.0f : 0.55f), 1.0f);
    }
    if (!numbers) return;
    ImFont* font = params.label_font != nullptr ? params.label_font : ImGui::GetFont();
    const float size = ImGui::GetFontSize() * 0.625f;
    for (const IreTick& tick : MakeIreTicks(50)) {
        if (tick.level < lo || tick.level > hi) continue;
        char text[16];
        std::snprintf(text, sizeof text, "%d", tick.percent);
        const float height = font->CalcTextSizeA(size, 1e9f, 0.0f, text).y;
        // A label sits just above its line; the clamp pushes it back inside when the line is close
        // to the top edge.
        const float y = std::clamp(line_y(tick.level) - height - 1.0f, r.y0 + 1.0f, r.y1 - height - 1.0f);
        list->AddText(font, size, PlotVec(Round(r.x0 + 3.0f), Round(y)), ScopeColour(kScopeLabel), text);
    }
}

int32_t DrawVectorscopePlot(ImDrawList* list, const ScopeRect& r, const ScopeResults& results,
                            const ScopesViewParams& params, bool& truncated) {
    const float s = params.scale;
    // The vectorscope is kept square: the shorter side less a margin of 6 scaled pixels at both
    // ends, centred in the rectangle.
    const float g = std::max(std::min(r.Width(), r.Height()) - 2.0f * Round(6.0f * s), 1.0f);
    const float cx = Round((r.x0 + r.x1 - g) / 2.0f), cy = Round((r.y0 + r.y1 - g) / 2.0f);
    // With fewer than two columns n is 1, the (n - 1) factor below vanishes and every value lands
    // on the centre.
    const auto n = static_cast<float>(results.vectorscope.columns < 2 ? 1 : results.vectorscope.columns);
    const float limit = results.chroma_limit > 0.0f ? results.chroma_limit : 0.5f;
    // X and Y place a chroma value at the centre of its grid cell, over a range of -limit to
    // +limit. Y is flipped because screen y grows downwards while larger cr values belong higher
    // up.
    auto X = [&](float cb) { return cx + ((cb / (2.0f * limit) + 0.5f) * (n - 1.0f) + 0.5f) / n * g; };
    auto Y = [&](float cr) { return cy + g - ((cr / (2.0f * limit) + 0.5f) * (n - 1.0f) + 0.5f) / n * g; };
    const ImVec2 centre(X(0.0f), Y(0.0f));
    const float radius = X(limit) - X(0.0f);
    list->AddCircle(centre, radius, ScopeColour(kScopeGridMajor), 64, 1.0f);
    list->AddCircle(centre, radius / 2.0f, ScopeColour(kScopeGrid), 48, 1.0f);
    list->AddLine(PlotVec(centre.x, centre.y - radius), PlotVec(centre.x, centre.y + radius), ScopeColour(kScopeGrid),
                  1.0f);
    list->AddLine(PlotVec(centre.x - radius, centre.y), PlotVec(centre.x + radius, centre.y), ScopeColour(kScopeGrid),
                  1.0f);
    // An angle in radians, about 123 degrees from the positive cb axis towards positive cr, so the
    // line runs up and to the left.
    const float theta = 2.146755f;
    const ImVec2 end(X(limit * std::cos(theta)), Y(limit * std::sin(theta)));
    const float length = std::hypot(end.x - centre.x, end.y - centre.y);
    const float dash = std::max(Round(3.0f * s), 1.0f);
    // A collapsed plot has no direction to normalise, so the line is skipped.
    if (length > 0.0f) {
        const ImVec2 unit((end.x - centre.x) / length, (end.y - centre.y) / length);
        // Steps by a dash and an equal space: with a dash of 3, strokes cover 0 to 3, 6 to 9 and
        // so on, the last one cut at the line's end.
        for (float at = 0.0f; at < length; at += 2.0f * dash) {
            const float to = std::min(at + dash, length);
            list->AddLine(PlotVec(centre.x + unit.x * at, centre.y + unit.y * at),
                          PlotVec(centre.x + unit.x * to, centre.y + unit.y * to), ScopeColour(kScopeSkinLine, 0.7f),
                          1.0f);
        }
    }
    // Drawn after the circles and axes and before the targets, so the trace covers the grid but
    // leaves the target boxes and names on top.
    const int32_t drawn =
        DrawScopeDensity(list, {cx, cy, cx + g, cy + g}, results.vectorscope, ScopeColour(kScopeVectorTrace),
                         params.gain, params.rectangle_budget, truncated);
    // Paired by index with the list from VectorscopeTargets, so the order must match and the list
    // may hold no more than six entries.
    const ScopeColourRole roles[6] = {kScopeChannelR,   kScopeTargetMagenta, kScopeChannelB,
                                      kScopeTargetCyan, kScopeChannelG,      kScopeTargetYellow};
    ImFont* font = params.label_font != nullptr ? params.label_font : ImGui::GetFont();
    const float size = ImGui::GetFontSize() * 0.625f;
    const float box = Round(3.0f * s), away = Round(12.0f * s);
    const std::vector<VectorscopeTarget> targets = VectorscopeTargets(0.75f);
    for (size_t i = 0; i < targets.size(); ++i) {
        const ImVec2 p(X(targets[i].cb), Y(targets[i].cr));
        list->AddRect(PlotVec(p.x - box, p.y - box), PlotVec(p.x + box, p.y + box), ScopeColour(kScopeGridMajor), 0.0f,
                      0, 1.0f);
        const float dx = p.x - centre.x, dy = p.y - centre.y;
        // The floor of 1 avoids dividing by zero for a target at the centre.
        const float d = std::max(std::hypot(dx, dy), 1.0f);
        const ImVec2 text_size = font->CalcTextSizeA(size, 1e9f, 0.0f, targets[i].name);
        // The name is centred on a point 12 scaled pixels beyond the target, along the line from
        // the centre, which keeps it clear of the box.
        const ImVec2 at(Round(p.x + dx / d * away - text_size.x / 2.0f),
                        Round(p.y + dy / d * away - text_size.y / 2.0f));
        list->AddText(font, size, at, ScopeColour(roles[i]), targets[i].name);
    }
    return drawn;
}

}  // namespace

uint32_t ScopeColour(ScopeColourRole role, float alpha_factor) {
    // An invalid role gives a fully transparent colour instead of reading past the slot table.
    if (role < 0 || role >= kScopeRoleCount) return 0;
    return ThemeStyleColorU32(kRoleSlots[role], alpha_factor);
}

// The logarithm keeps sparse cells visible beside dense ones. With a maximum of 100 and a gain of
// 1, a count of 1 gives level 2, 10 gives 8 and 100 gives 16; on a linear scale 10 would give only
// 2. With a positive gain, a cell that holds anything gets at least level 1.
int32_t ScopeDensityLevel(uint32_t count, uint32_t max, float gain) {
    if (count == 0 || max == 0) return 0;
    const double v =
        std::clamp(std::log1p(static_cast<double>(count)) / std::log1p(static_cast<double>(max)) * gain, 0.0, 1.0);
    return v > 0.0 ? std::max(1, static_cast<int32_t>(std::lround(16.0 * v))) : 0;
}

// Merges vertically adjacent cells of equal level into one rectangle, which is what keeps the
// count far below one per cell. Row 0 is at the bottom. The flag truncated is set but not cleared
// here, so the caller initialises it and may share it between several calls.
int32_t DrawScopeDensity(ImDrawList* list, const ScopeRect& rect, const ScopeGrid& grid, uint32_t colour, float gain,
                         int32_t budget, bool& truncated) {
    if (grid.columns <= 0 || grid.rows <= 0 || grid.max == 0 ||
        grid.counts.size() != static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows))
        return 0;
    const float cw = rect.Width() / static_cast<float>(grid.columns);
    const float rh = rect.Height() / static_cast<float>(grid.rows);
    int32_t drawn = 0;
    for (int32_t column = 0; column < grid.columns; ++column) {
        int32_t run_level = 0, run_start = 0;
        // Goes one row past the end, where the level counts as 0, so that a run reaching the top
        // row is still drawn.
        for (int32_t row = 0; row <= grid.rows; ++row) {
            const int32_t level =
                row < grid.rows
                    ? ScopeDensityLevel(grid.counts[static_cast<size_t>(grid.columns * row + column)], grid.max, gain)
                    : 0;
            if (level == run_level) continue;
            if (run_level > 0) {
                // Checked when another run is waiting, so a grid that needs exactly the budget is
                // not reported as truncated. Columns are filled from left to right; running out
                // leaves the right part of the plot empty.
                if (drawn >= budget) {
                    truncated = true;
                    return drawn;
                }
                const float x0 = rect.x0 + static_cast<float>(column) * cw;
                // A run covers run_start up to, but not including, row: from 2 to 5 with rows 4
                // pixels high, it spans 8 to 20 pixels above the bottom.
                list->AddRectFilled(PlotVec(x0, rect.y1 - static_cast<float>(row) * rh),
                                    PlotVec(x0 + cw, rect.y1 - static_cast<float>(run_start) * rh),
                                    WithAlpha(colour, std::min(static_cast<float>(run_level) * 0.92f / 16.0f, 1.0f)));
                ++drawn;
            }
            run_level = level;
            run_start = row;
        }
    }
    return drawn;
}

ScopePlotDrawn DrawScopePlot(ImDrawList* list, const ScopeRect& plot, const ScopeResults* results, int32_t kind,
                             const ScopesViewParams& params, float rounding) {
    ScopePlotDrawn out;
    const float s = params.scale > 0.0f ? params.scale : 1.0f;
    list->AddRectFilled(PlotVec(plot.x0, plot.y0), PlotVec(plot.x1, plot.y1), ScopeColour(kScopeBg), rounding);
    list->PushClipRect(PlotVec(plot.x0, plot.y0), PlotVec(plot.x1, plot.y1), true);
    // Missing results or zero samples show the placeholder. Results that exist but lack the
    // requested kind in their mask leave just the background and frame, with placeholder still
    // false.
    if (results != nullptr && results->samples > 0) {
        const ScopeRect in{plot.x0 + 1.0f, plot.y0 + 1.0f, plot.x1 - 1.0f, plot.y1 - 1.0f};
        const uint32_t mask = results->mask;
        if (kind == kScopeHistogram && (mask & kScopeHistogramBit) != 0) {
            DrawHistogramPlot(list, in, *results, s);
        } else if (kind == kScopeParade && (mask & kScopeParadeBit) != 0) {
            // One graticule spans all three panes and takes its rows from the first channel, so it
            // lines up with the others when their row counts are equal.
            DrawLevelGraticule(list, in, results->parade[0].rows, results->black_level, results->white_level, true,
                               params);
            const float gap = Round(4.0f * s);
            // Three equal panes with two gaps: an inner width of 308 and a gap of 4 give panes of
            // 100 starting at 0, 104 and 208.
            const float w = (in.Width() - 2.0f * gap) / 3.0f;
            const ScopeColourRole roles[3] = {kScopeChannelR, kScopeChannelG, kScopeChannelB};
            for (int c = 0; c < 3; ++c) {
                const float x0 = in.x0 + static_cast<float>(c) * (w + gap);
                // The channels share one budget. If red uses 5000 of 12000, green may use 7000,
                // and blue gets whatever is left, down to zero.
                out.rectangles +=
                    DrawScopeDensity(list, {x0, in.y0, x0 + w, in.y1}, results->parade[c], ScopeColour(roles[c]),
                                     params.gain, std::max(params.rectangle_budget - out.rectangles, 0), out.truncated);
            }
        } else if (kind == kScopeWaveform && (mask & kScopeWaveformBit) != 0) {
            DrawLevelGraticule(list, in, results->waveform.rows, results->black_level, results->white_level, true,
                               params);
            out.rectangles = DrawScopeDensity(list, in, results->waveform, ScopeColour(kScopeTrace), params.gain,
                                              params.rectangle_budget, out.truncated);
        } else if (kind == kScopeVectorscope && (mask & kScopeVectorscopeBit) != 0) {
            out.rectangles = DrawVectorscopePlot(list, in, *results, params, out.truncated);
        }
    } else {
        const char* text = "No picture";
        const ImVec2 size = ImGui::CalcTextSize(text);
        list->AddText(PlotVec(Round((plot.x0 + plot.x1 - size.x) / 2.0f), Round((plot.y0 + plot.y1 - size.y) / 2.0f)),
                      ScopeColour(kScopeLabel), text);
        out.placeholder = true;
    }
    list->PopClipRect();
    // Drawn after the clip is lifted, so the outline lies over the content and is not trimmed at
    // the plot's edges.
    list->AddRect(PlotVec(plot.x0, plot.y0), PlotVec(plot.x1, plot.y1), ScopeColour(kScopeGrid), rounding, 0, 1.0f);
    return out;
}
