// Draws the interface's picture icons (64 x 64, one flat glyph on a
// transparent ground, each pixel sampled 4 x 4 times for smooth edges).
// The panels tint a glyph with the theme's colours, so a glyph is white; the
// icons the loader inverts are drawn black, which the inversion turns white.
// A hover picture is not drawn: the loader falls back to the normal one.
// Usage: make_icons FOLDER   (writes FOLDER/<name>.png for every icon)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "brand/picture_shapes.h"

namespace {

using namespace shapes;

// Holds a table of icons, each a file name and one test telling whether a point belongs to the
// glyph, and writes a PNG for each entry. Points run from 0 to 1 on both axes with y growing
// downwards, and angles, in degrees, start at the right and pass through the bottom at 90. A glyph
// is a single layer of one colour, so parts are joined with || and holes are cut with && !, never
// painted over. The main function walks the table in order, picks black or white, paints, saves,
// and stops at the first failed write.
constexpr int kSide = 64;
constexpr int kSamples = 4;
// At 64 pixels a full stroke is 2 * 0.045 * 64, about 5.8 pixels wide.
constexpr float kLine = 0.045f;  // half the width of a glyph's strokes

using Shape = std::function<bool(float x, float y)>;

// Centred on y = 0.5. To point left, callers pass 1 - x: a tip given as 0.74 then appears at 0.26.
bool PointRight(float x, float y, float left, float right, float half_height) {
    return Triangle(x, y, left, 0.5f - half_height, left, 0.5f + half_height, right, 0.5f);
}

// A speaker cone, with `waves` arcs of sound in front of it.
bool Speaker(float x, float y, int waves) {
    const bool cone = Box(x, y, 0.20f, 0.40f, 0.34f, 0.60f) || Triangle(x, y, 0.30f, 0.50f, 0.52f, 0.24f, 0.52f, 0.76f);
    bool sound = false;
    // The radii are 0.14, 0.26 and 0.38, so a third arc reaches x = 0.88. A fourth would have
    // radius 0.50 and run into the picture's right edge. Zero waves leave the bare cone.
    for (int i = 0; i < waves; ++i)
        sound = sound || Arc(x, y, 0.50f, 0.5f, 0.14f + 0.12f * i, kLine * 0.8f, -50.0f, 50.0f);
    return cone || sound;
}

// A curved arrow turning back to the left (`mirrored`: to the right).
bool CurvedArrow(float x, float y, bool mirrored) {
    // Mirroring the point once here lets undo and redo share the geometry below.
    if (mirrored) x = 1.0f - x;
    // The arc is the right half of a circle around (0.52, 0.58). Its ends lie at y = 0.58 - 0.24 =
    // 0.34 and 0.58 + 0.24 = 0.82, where the two straight strokes take over, so these numbers have
    // to move together.
    return Arc(x, y, 0.52f, 0.58f, 0.24f, kLine, -90.0f, 90.0f) || Stroke(x, y, 0.40f, 0.34f, 0.52f, 0.34f, kLine) ||
           Triangle(x, y, 0.18f, 0.34f, 0.42f, 0.16f, 0.42f, 0.52f) || Stroke(x, y, 0.52f, 0.82f, 0.36f, 0.82f, kLine);
}

// Draws one horizontal line per span, given as its left and right ends. Rows start at y = 0.26 and
// are 0.16 apart, so four rows end at 0.74; an empty list draws nothing.
bool Lines(float x, float y, const std::vector<std::pair<float, float>>& spans) {
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const float top = 0.26f + 0.16f * static_cast<float>(i);
        if (Stroke(x, y, spans[i].first, top, spans[i].second, top, kLine * 0.9f)) return true;
    }
    return false;
}

// An almond-shaped outline (where two large discs overlap) around a round pupil.
bool Eye(float x, float y) {
    constexpr float kLid = 0.065f;
    // The overlap of two discs whose centres lie 0.46 above and below the middle. Growing both
    // radii widens the almond evenly, and subtracting the shrunken one from the grown one leaves
    // the lid line. At x = 0.5 the opening is 0.64 - 0.065 - 0.46 = 0.115 high on either side, so
    // the pupil of radius 0.14 touches both lids.
    const auto almond = [&](float grow) {
        return Disc(x, y, 0.5f, 0.96f, 0.64f + grow) && Disc(x, y, 0.5f, 0.04f, 0.64f + grow);
    };
    return (almond(kLid) && !almond(-kLid)) || Disc(x, y, 0.5f, 0.5f, 0.14f);
}

bool Hand(float x, float y) {
    const bool palm = Box(x, y, 0.32f, 0.46f, 0.70f, 0.74f) || Disc(x, y, 0.51f, 0.72f, 0.19f);
    // The fingers run down to y = 0.50, past the palm's upper edge at 0.46, so that no gap shows
    // between them.
    const bool fingers =
        Stroke(x, y, 0.36f, 0.30f, 0.36f, 0.50f, 0.045f) || Stroke(x, y, 0.46f, 0.20f, 0.46f, 0.50f, 0.045f) ||
        Stroke(x, y, 0.56f, 0.22f, 0.56f, 0.50f, 0.045f) || Stroke(x, y, 0.66f, 0.30f, 0.66f, 0.50f, 0.045f);
    return palm || fingers || Stroke(x, y, 0.24f, 0.48f, 0.34f, 0.62f, 0.05f);
}

// An upright pushpin: a cap, a body widening into a plate, a needle. Solid
// and square to the pixels, so that it still reads at 12 pixels.
bool Pushpin(float x, float y) {
    const bool cap = Box(x, y, 0.30f, 0.10f, 0.70f, 0.22f);
    const bool body = Box(x, y, 0.38f, 0.22f, 0.62f, 0.50f);
    const bool plate =
        Box(x, y, 0.22f, 0.56f, 0.78f, 0.64f) || Triangle(x, y, 0.38f, 0.48f, 0.22f, 0.56f, 0.38f, 0.56f) ||
        Triangle(x, y, 0.62f, 0.48f, 0.78f, 0.56f, 0.62f, 0.56f) || Box(x, y, 0.38f, 0.48f, 0.62f, 0.56f);
    // The needle is 2 * kLine = 0.09 wide, just over one pixel when the icon is shown at 12
    // pixels.
    return cap || body || plate || Stroke(x, y, 0.5f, 0.64f, 0.5f, 0.90f, kLine);
}

// One table entry. The shape alone decides what is opaque; the colour follows from the flag when
// the icon is painted.
struct Icon {
    // Joined to the folder as it stands, so it carries its extension. Two entries with the same
    // name would overwrite one another without a message.
    const char* file;  // in the icons folder
    bool inverted;     // drawn black: the loader inverts it
    Shape shape;
};

// The single list of what gets written: adding an entry here is enough to produce another file.
std::vector<Icon> Icons() {
    return {
        {"A_B.png", false,
         [](float x, float y) {
             return Frame(x, y, 0.20f, 0.24f, 0.80f, 0.76f, kLine) || Box(x, y, 0.5f, 0.24f, 0.80f, 0.76f);
         }},
        {"Arrow.png", false,
         [](float x, float y) {
             return Stroke(x, y, 0.36f, 0.36f, 0.76f, 0.76f, kLine) ||
                    Triangle(x, y, 0.22f, 0.22f, 0.56f, 0.30f, 0.30f, 0.56f);
         }},
        {"Backward_play.png", false, [](float x, float y) { return PointRight(1.0f - x, y, 0.30f, 0.74f, 0.26f); }},
        {"Flip_Horizontal.png", false,
         [](float x, float y) {
             // Cuts the bar into dashes 0.06 long, one every 0.10: y = 0.23 leaves a remainder of
             // 0.3 and is drawn, y = 0.28 leaves 0.8 and falls in a gap.
             const bool divider = Box(x, y, 0.48f, 0.18f, 0.52f, 0.82f) && std::fmod(y * 10.0f, 1.0f) < 0.6f;
             return divider || Triangle(x, y, 0.42f, 0.26f, 0.42f, 0.74f, 0.16f, 0.74f) ||
                    Triangle(x, y, 0.58f, 0.26f, 0.58f, 0.74f, 0.84f, 0.74f);
         }},
        {"Full_Screen.png", false,
         [](float x, float y) {
             // Folds the four quarters onto the upper left one, so that a single corner bracket is
             // drawn four times. The point (0.75, 0.30) is tested as (0.25, 0.30).
             const float u = x < 0.5f ? x : 1.0f - x, v = y < 0.5f ? y : 1.0f - y;
             return Stroke(u, v, 0.20f, 0.20f, 0.38f, 0.20f, kLine) || Stroke(u, v, 0.20f, 0.20f, 0.20f, 0.38f, kLine);
         }},
        {"Next_video.png", false,
         [](float x, float y) {
             // The second triangle starts at 0.44, before the first one's tip at 0.48, and the bar
             // starts right at the second tip.
             return PointRight(x, y, 0.20f, 0.48f, 0.24f) || PointRight(x, y, 0.44f, 0.72f, 0.24f) ||
                    Box(x, y, 0.72f, 0.26f, 0.80f, 0.74f);
         }},
        {"Play.png", false, [](float x, float y) { return PointRight(x, y, 0.28f, 0.76f, 0.28f); }},
        {"Sound.png", false, [](float x, float y) { return Speaker(x, y, 2); }},
        {"Text.png", false,
         [](float x, float y) {
             return Box(x, y, 0.22f, 0.20f, 0.78f, 0.30f) || Box(x, y, 0.45f, 0.20f, 0.55f, 0.80f);
         }},
        {"draw.png", false,
         [](float x, float y) {
             return Stroke(x, y, 0.40f, 0.60f, 0.74f, 0.26f, 0.075f) ||
                    Triangle(x, y, 0.20f, 0.80f, 0.28f, 0.58f, 0.42f, 0.72f);
         }},
        {"focus.png", false,
         [](float x, float y) {
             // The four ticks run from 0.14 to 0.30 in from the edges and so cross the ring, whose
             // line lies at 0.5 - 0.24 = 0.26.
             return Ring(x, y, 0.5f, 0.5f, 0.24f, kLine * 0.8f) || Disc(x, y, 0.5f, 0.5f, 0.06f) ||
                    Stroke(x, y, 0.5f, 0.14f, 0.5f, 0.30f, kLine * 0.8f) ||
                    Stroke(x, y, 0.5f, 0.70f, 0.5f, 0.86f, kLine * 0.8f) ||
                    Stroke(x, y, 0.14f, 0.5f, 0.30f, 0.5f, kLine * 0.8f) ||
                    Stroke(x, y, 0.70f, 0.5f, 0.86f, 0.5f, kLine * 0.8f);
         }},
        {"geometry.png", false,
         [](float x, float y) {
             return Frame(x, y, 0.20f, 0.36f, 0.56f, 0.78f, kLine) || Ring(x, y, 0.62f, 0.38f, 0.18f, kLine);
         }},
        {"loop.png", false,
         [](float x, float y) {
             // The arc covers 300 degrees and leaves a gap of 60 centred on the top. The arrowhead
             // sits over the end at -60 degrees, about (0.63, 0.27).
             return Arc(x, y, 0.5f, 0.5f, 0.26f, kLine, -60.0f, 240.0f) ||
                    Triangle(x, y, 0.56f, 0.12f, 0.56f, 0.40f, 0.78f, 0.24f);
         }},
        {"mouse.png", false,
         [](float x, float y) {
             return Triangle(x, y, 0.28f, 0.16f, 0.28f, 0.72f, 0.70f, 0.56f) ||
                    Stroke(x, y, 0.46f, 0.56f, 0.60f, 0.84f, 0.06f);
         }},
        {"next_image.png", false,
         [](float x, float y) {
             return PointRight(x, y, 0.30f, 0.64f, 0.24f) || Box(x, y, 0.64f, 0.26f, 0.72f, 0.74f);
         }},
        {"picker.png", false,
         [](float x, float y) {
             return Stroke(x, y, 0.24f, 0.76f, 0.58f, 0.42f, kLine) || Disc(x, y, 0.68f, 0.32f, 0.13f) ||
                    Stroke(x, y, 0.50f, 0.36f, 0.64f, 0.50f, 0.06f);
         }},
        {"previous_image.png", false,
         [](float x, float y) {
             return PointRight(1.0f - x, y, 0.30f, 0.64f, 0.24f) || Box(1.0f - x, y, 0.64f, 0.26f, 0.72f, 0.74f);
         }},
        {"previous_video.png", false,
         [](float x, float y) {
             // These are the numbers of Next_video.png on a mirrored x; a change to one icon
             // belongs in the other too.
             const float u = 1.0f - x;
             return PointRight(u, y, 0.20f, 0.48f, 0.24f) || PointRight(u, y, 0.44f, 0.72f, 0.24f) ||
                    Box(u, y, 0.72f, 0.26f, 0.80f, 0.74f);
         }},
        {"search.png", false,
         [](float x, float y) {
             return Ring(x, y, 0.44f, 0.44f, 0.20f, kLine) || Stroke(x, y, 0.60f, 0.60f, 0.80f, 0.80f, 0.06f);
         }},
        {"eraser.png", false,
         [](float x, float y) {
             // Subtracting 0.7071 from v brings the picture's centre to (0, 0), so the box below
             // can be given symmetrically around it.
             const float u = (x - y) * 0.7071f, v = (x + y) * 0.7071f - 0.7071f;  // turned 45 degrees about the centre
             // The inner box is inset by a full stroke on three sides but stops at v = 0. That
             // leaves the upper left half hollow and the lower right half solid.
             return (Box(u, v, -0.13f, -0.30f, 0.13f, 0.30f) &&
                     !Box(u, v, -0.13f + 2 * kLine, -0.30f + 2 * kLine, 0.13f - 2 * kLine, 0.0f)) ||
                    Stroke(x, y, 0.46f, 0.82f, 0.82f, 0.82f, kLine * 0.7f);
         }},
        {"laser.png", false,
         [](float x, float y) {
             bool rays = false;
             for (int i = 0; i < 8; ++i) {
                 // 0.7854 is a quarter of pi, so the eight rays stand 45 degrees apart. They start
                 // at radius 0.22, clear of the disc of 0.13.
                 const float a = static_cast<float>(i) * 0.7854f;
                 rays = rays || Stroke(x, y, 0.5f + 0.22f * std::cos(a), 0.5f + 0.22f * std::sin(a),
                                       0.5f + 0.32f * std::cos(a), 0.5f + 0.32f * std::sin(a), kLine * 0.7f);
             }
             return rays || Disc(x, y, 0.5f, 0.5f, 0.13f);
         }},
        {"Undo.png", false, [](float x, float y) { return CurvedArrow(x, y, false); }},
        {"Redo.png", false, [](float x, float y) { return CurvedArrow(x, y, true); }},
        {"mark.png", false,
         [](float x, float y) {
             return Stroke(x, y, 0.22f, 0.52f, 0.42f, 0.72f, 0.06f) || Stroke(x, y, 0.42f, 0.72f, 0.78f, 0.30f, 0.06f);
         }},
        {"minus.png", false, [](float x, float y) { return Stroke(x, y, 0.24f, 0.5f, 0.76f, 0.5f, 0.06f); }},
        {"remove.png", false,
         [](float x, float y) {
             return Stroke(x, y, 0.26f, 0.26f, 0.74f, 0.74f, 0.06f) || Stroke(x, y, 0.74f, 0.26f, 0.26f, 0.74f, 0.06f);
         }},
        {"bucket.png", false,
         [](float x, float y) {
             // Two triangles sharing a diagonal make the tapered body, the upper half of a circle
             // on the rim makes the handle, and the disc with a triangle above it is a falling
             // drop.
             return Triangle(x, y, 0.20f, 0.36f, 0.62f, 0.36f, 0.56f, 0.80f) ||
                    Triangle(x, y, 0.20f, 0.36f, 0.26f, 0.80f, 0.56f, 0.80f) ||
                    Arc(x, y, 0.41f, 0.36f, 0.16f, kLine * 0.7f, 180.0f, 360.0f) || Disc(x, y, 0.74f, 0.66f, 0.07f) ||
                    Triangle(x, y, 0.74f, 0.48f, 0.68f, 0.64f, 0.80f, 0.64f);
         }},
        {"list.png", false,
         [](float x, float y) {
             // The bullets repeat the row heights that Lines works out, 0.26, 0.42 and 0.58, and
             // must follow any change to them.
             return Lines(x, y, {{0.40f, 0.78f}, {0.40f, 0.78f}, {0.40f, 0.78f}}) || Disc(x, y, 0.26f, 0.26f, 0.05f) ||
                    Disc(x, y, 0.26f, 0.42f, 0.05f) || Disc(x, y, 0.26f, 0.58f, 0.05f);
         }},
        {"justified-text.png", false,
         [](float x, float y) {
             return Lines(x, y, {{0.22f, 0.78f}, {0.22f, 0.78f}, {0.22f, 0.78f}, {0.22f, 0.78f}});
         }},
        {"align-right.png", false,
         [](float x, float y) {
             return Lines(x, y, {{0.22f, 0.78f}, {0.42f, 0.78f}, {0.22f, 0.78f}, {0.42f, 0.78f}});
         }},
        {"align-left.png", false,
         [](float x, float y) {
             return Lines(x, y, {{0.22f, 0.78f}, {0.22f, 0.58f}, {0.22f, 0.78f}, {0.22f, 0.58f}});
         }},
        {"pinn.png", false, Pushpin},
        {"eye.png", true, Eye},
        {"volume.png", true, [](float x, float y) { return Speaker(x, y, 3); }},
        {"wave.png", true,
         [](float x, float y) {
             // Half heights, measured up and down from the middle. The bars are 0.112 apart, from
             // x = 0.22 to 0.78; the loop's bound is written separately and has to match the
             // number of entries.
             constexpr float kHeights[] = {0.10f, 0.22f, 0.34f, 0.18f, 0.28f, 0.12f};
             for (int i = 0; i < 6; ++i) {
                 const float cx = 0.22f + 0.112f * static_cast<float>(i);
                 if (Stroke(x, y, cx, 0.5f - kHeights[i], cx, 0.5f + kHeights[i], kLine * 0.8f)) return true;
             }
             return false;
         }},
        {"copy.png", false,
         [](float x, float y) {
             // The rear frame is cut away from 0.38 - kLine = 0.335 onwards, otherwise its corner
             // would show through the hollow front frame.
             return Frame(x, y, 0.38f, 0.38f, 0.78f, 0.78f, kLine) ||
                    (Frame(x, y, 0.22f, 0.22f, 0.62f, 0.62f, kLine) &&
                     !Box(x, y, 0.38f - kLine, 0.38f - kLine, 0.84f, 0.84f));
         }},
        {"format.png", false,
         [](float x, float y) {
             return Stroke(x, y, 0.26f, 0.68f, 0.5f, 0.18f, kLine) || Stroke(x, y, 0.74f, 0.68f, 0.5f, 0.18f, kLine) ||
                    Stroke(x, y, 0.36f, 0.50f, 0.64f, 0.50f, kLine) || Box(x, y, 0.20f, 0.78f, 0.80f, 0.84f);
         }},
        {"underline.png", false,
         [](float x, float y) {
             // The uprights stand at 0.5 - 0.18 and 0.5 + 0.18 and stop at the arc's centre
             // height, so they run straight into its ends.
             return Stroke(x, y, 0.32f, 0.20f, 0.32f, 0.52f, kLine) ||
                    Stroke(x, y, 0.68f, 0.20f, 0.68f, 0.52f, kLine) ||
                    Arc(x, y, 0.5f, 0.52f, 0.18f, kLine, 0.0f, 180.0f) || Box(x, y, 0.24f, 0.80f, 0.76f, 0.85f);
         }},
        {"italic.png", false,
         [](float x, float y) {
             return Stroke(x, y, 0.56f, 0.22f, 0.44f, 0.78f, kLine) ||
                    Stroke(x, y, 0.46f, 0.22f, 0.70f, 0.22f, kLine) || Stroke(x, y, 0.30f, 0.78f, 0.54f, 0.78f, kLine);
         }},
        {"bold.png", false,
         [](float x, float y) {
             // Only the part of each ring right of x = 0.44 is kept; the three bars below then
             // connect these bowls to the stem.
             const bool lobes = (Ring(x, y, 0.50f, 0.35f, 0.13f, 0.06f) && x > 0.44f) ||
                                (Ring(x, y, 0.52f, 0.64f, 0.15f, 0.06f) && x > 0.44f);
             return Box(x, y, 0.30f, 0.20f, 0.42f, 0.80f) || lobes || Box(x, y, 0.30f, 0.20f, 0.50f, 0.28f) ||
                    Box(x, y, 0.30f, 0.46f, 0.52f, 0.54f) || Box(x, y, 0.30f, 0.72f, 0.52f, 0.80f);
         }},
        {"stop.png", false, [](float x, float y) { return Box(x, y, 0.28f, 0.28f, 0.72f, 0.72f); }},
        {"crown.png", false,
         [](float x, float y) {
             // The spikes reach down to 0.64, a little below the band's upper edge at 0.62, so
             // they join it without a seam.
             return Box(x, y, 0.22f, 0.62f, 0.78f, 0.74f) || Triangle(x, y, 0.22f, 0.64f, 0.22f, 0.30f, 0.40f, 0.64f) ||
                    Triangle(x, y, 0.34f, 0.64f, 0.50f, 0.24f, 0.66f, 0.64f) ||
                    Triangle(x, y, 0.60f, 0.64f, 0.78f, 0.30f, 0.78f, 0.64f);
         }},
        {"raise-hand.png", true, Hand},
        {"share.png", true,
         [](float x, float y) {
             return Disc(x, y, 0.70f, 0.26f, 0.09f) || Disc(x, y, 0.30f, 0.50f, 0.09f) ||
                    Disc(x, y, 0.70f, 0.74f, 0.09f) || Stroke(x, y, 0.30f, 0.50f, 0.70f, 0.26f, kLine * 0.7f) ||
                    Stroke(x, y, 0.30f, 0.50f, 0.70f, 0.74f, kLine * 0.7f);
         }},
        {"logout.png", true,
         [](float x, float y) {
             // Opens the right side of the door frame between y = 0.36 and 0.64 to let the arrow
             // pass through.
             const bool door = Frame(x, y, 0.22f, 0.22f, 0.52f, 0.78f, kLine) && !Box(x, y, 0.46f, 0.36f, 0.60f, 0.64f);
             return door || Stroke(x, y, 0.38f, 0.5f, 0.70f, 0.5f, kLine) ||
                    Triangle(x, y, 0.66f, 0.36f, 0.66f, 0.64f, 0.84f, 0.5f);
         }},
        {"microphone.png", true,
         [](float x, float y) {
             // The capsule is simply a very thick stroke. The cradle's lowest point, 0.48 + 0.20 =
             // 0.68, is where the stem begins.
             return Stroke(x, y, 0.5f, 0.26f, 0.5f, 0.46f, 0.11f) ||
                    Arc(x, y, 0.5f, 0.48f, 0.20f, kLine * 0.8f, 0.0f, 180.0f) ||
                    Stroke(x, y, 0.5f, 0.68f, 0.5f, 0.80f, kLine * 0.8f) ||
                    Stroke(x, y, 0.38f, 0.82f, 0.62f, 0.82f, kLine * 0.8f);
         }},
        {"happy-face.png", false,
         [](float x, float y) {
             return Ring(x, y, 0.5f, 0.5f, 0.30f, kLine) || Disc(x, y, 0.40f, 0.42f, 0.045f) ||
                    Disc(x, y, 0.60f, 0.42f, 0.045f) || Arc(x, y, 0.5f, 0.50f, 0.15f, kLine * 0.8f, 20.0f, 160.0f);
         }},
        {"reply2.png", false,
         [](float x, float y) {
             // A quarter circle from (0.40, 0.42) to (0.76, 0.78); the arrowhead is centred on the
             // height of its upper end.
             return Arc(x, y, 0.40f, 0.78f, 0.36f, kLine, -90.0f, 0.0f) ||
                    Triangle(x, y, 0.18f, 0.42f, 0.42f, 0.24f, 0.42f, 0.60f);
         }},
        {"atabaque.png", false,
         [](float x, float y) {
             const bool body = Triangle(x, y, 0.28f, 0.26f, 0.72f, 0.26f, 0.62f, 0.84f) ||
                               Triangle(x, y, 0.28f, 0.26f, 0.38f, 0.84f, 0.62f, 0.84f);
             // An ellipse for the drumhead, with half-widths 0.22 and 0.07. It is as wide as the
             // body's upper edge, 0.28 to 0.72, and centred on it.
             const bool head =
                 (x - 0.5f) * (x - 0.5f) / (0.22f * 0.22f) + (y - 0.26f) * (y - 0.26f) / (0.07f * 0.07f) <= 1.0f;
             return body || head;
         }},
        {"attach.png", false,
         [](float x, float y) {
             // Turns the point by 30 degrees about the centre (0.8660 and 0.5 are its cosine and
             // sine), so the clip is laid out upright in u and v but appears slanted.
             const float u = (x - 0.5f) * 0.8660f + (y - 0.5f) * 0.5f + 0.5f,
                         v = -(x - 0.5f) * 0.5f + (y - 0.5f) * 0.8660f + 0.5f;
             const auto loop = [&](float half, float top, float bottom) {
                 return Arc(u, v, 0.5f, top, half, kLine * 0.7f, 180.0f, 360.0f) ||
                        Arc(u, v, 0.5f, bottom, half, kLine * 0.7f, 0.0f, 180.0f) ||
                        Stroke(u, v, 0.5f - half, top, 0.5f - half, bottom, kLine * 0.7f) ||
                        Stroke(u, v, 0.5f + half, top, 0.5f + half, bottom, kLine * 0.7f);
             };
             // The limit on v removes the inner loop's upper arc, leaving that end of the wire
             // open.
             return loop(0.13f, 0.26f, 0.70f) || (loop(0.06f, 0.38f, 0.62f) && v > 0.38f);
         }},
        {"send.png", false,
         [](float x, float y) {
             // The two triangles share the edge from (0.34, 0.5) to (0.82, 0.5), and the notch at
             // the left gives the paper plane its tail.
             return Triangle(x, y, 0.18f, 0.22f, 0.82f, 0.5f, 0.34f, 0.5f) ||
                    Triangle(x, y, 0.18f, 0.78f, 0.82f, 0.5f, 0.34f, 0.5f);
         }},
        {"chat.png", false,
         [](float x, float y) {
             // Two crossing boxes and four corner discs of radius 0.06 form a rounded rectangle.
             // Each disc centre lies 0.06 inside the outer edges, for example 0.20 + 0.06 = 0.26.
             const bool bubble = Box(x, y, 0.20f, 0.30f, 0.80f, 0.62f) || Box(x, y, 0.26f, 0.24f, 0.74f, 0.68f) ||
                                 Disc(x, y, 0.26f, 0.30f, 0.06f) || Disc(x, y, 0.74f, 0.30f, 0.06f) ||
                                 Disc(x, y, 0.26f, 0.62f, 0.06f) || Disc(x, y, 0.74f, 0.62f, 0.06f);
             return bubble || Triangle(x, y, 0.30f, 0.66f, 0.46f, 0.66f, 0.28f, 0.82f);
         }},
        {"watermark.png", true,
         [](float x, float y) {
             // The triangle's base corners are about 0.197 from the disc's centre, just within its
             // radius of 0.20, so the drop has no protruding corners.
             return Disc(x, y, 0.5f, 0.60f, 0.20f) || Triangle(x, y, 0.5f, 0.16f, 0.32f, 0.52f, 0.68f, 0.52f);
         }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons FOLDER\n");
        return 2;
    }
    for (const Icon& icon : Icons()) {
        const float ink = icon.inverted ? 0.0f : 1.0f;
        // A single layer, so whatever the shape does not cover stays transparent, for black glyphs
        // as for white ones.
        const std::vector<uint8_t> rgba = Paint({{icon.shape, Colour{ink, ink, ink}}}, kSide, kSamples);
        const std::string path = std::string(argv[1]) + "/" + icon.file;
        // A result of 0 means the write failed. The run ends there with status 1, and the icons
        // written before it remain.
        if (stbi_write_png(path.c_str(), kSide, kSide, 4, rgba.data(), kSide * 4) == 0) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
