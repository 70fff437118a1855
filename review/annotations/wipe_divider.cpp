/*
 * Holds the arithmetic of the A|B divider, a line across the picture given by the angle of its
 * normal and a position from 0 to 1 along that normal. FractionOfPicturePoint defines this
 * measure, and hit tests, dragging and rotation reach it by first mapping view points into the
 * picture. The handle is kept in picture coordinates with the position and angle it was placed
 * for, so a change made elsewhere can be noticed. A drag or rotation must be begun before it is
 * moved, since the begin calls record the starting values that later moves are measured against.
 */
#include "review/annotations/wipe_divider.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kDividerPi = 3.14159265358979f;
// Degrees in one radian: multiplying gives degrees, dividing gives radians.
constexpr float kDegrees = 180.0f / kDividerPi;
constexpr float kPivotReach = 10.0f;  // times the interface scale

float Radians(float degrees) { return degrees / kDegrees; }

// The difference is not wrapped, so 359.5 is not near 0.
bool Near(float angle, float target) { return std::fabs(angle - target) <= 1.0f; }

// The view with a usable size: a side of no length counts as 1.
WipeViewGeometry Usable(WipeViewGeometry view) {
    // Written as a negated test so that NaN is replaced too.
    if (!(view.w > 0.0f)) view.w = 1.0f;
    if (!(view.h > 0.0f)) view.h = 1.0f;
    return view;
}

// Projects the point on the normal (cos, sin) and rescales so that the unit square's corners span
// exactly 0 to 1. At 180 degrees the lowest projection is -1 and the span 1, so x = 0.25 gives
// 0.75. At 45 degrees the centre gives 0.5.
float FractionOfPicturePoint(float px, float py, float angle) {
    const float c = std::cos(Radians(angle)), s = std::sin(Radians(angle));
    const float lo = std::min(s, 0.0f) + std::min(c, 0.0f);
    const float span = std::fabs(s) + std::fabs(c);
    return (s * py + c * px - lo) / std::max(span, 1e-4f);
}

// The divider's normal (cos, sin) carried into the view as a direction.
WipePoint NormalInView(float angle, const WipeViewGeometry& view) {
    const float c = std::cos(Radians(angle)), s = std::sin(Radians(angle));
    WipePoint n{c, s};
    // The quarter turn comes before the flips; WipeAngleFromScreen undoes them in the opposite
    // order, so the two must change together.
    switch (view.rotation & 3) {
        case 1: n = {-s, c}; break;
        case 2: n = {-c, -s}; break;
        case 3: n = {s, -c}; break;
        default: break;
    }
    if (view.flip_x) n.x = -n.x;
    if (view.flip_y) n.y = -n.y;
    return n;
}

// Brings an angle into 0 up to but not including 360, so -30 becomes 330. A tiny negative angle
// can round to exactly 360 after the addition, which the last line turns into 0.
float WrapAngle(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

float PivotFraction(WipePoint pivot, float angle, const WipeViewGeometry& view) {
    return std::clamp(WipePositionAtPoint(pivot.x, pivot.y, angle, view), 0.0f, 1.0f);
}

}  // namespace

// Takes u and v as fractions of the view, using a view of size 1 so that only flips and rotation
// matter.
float WipeAxisFraction(float u, float v, float angle, bool flip_x, bool flip_y, int32_t rotation) {
    const StrokePoint p = MapToPicture({0.0f, 0.0f, 1.0f, 1.0f, flip_x, flip_y, rotation}, u, v);
    return FractionOfPicturePoint(p.x, p.y, angle);
}

// View 0 shows A everywhere and view 2 shows B everywhere. Otherwise B lies strictly beyond the
// position, so a point exactly on the line shows A.
bool PointShowsB(bool compare_on, int32_t view, float u, float v, float position, float angle, bool flip_x, bool flip_y,
                 int32_t rotation) {
    if (!compare_on || view == 0) return false;
    if (view == 2) return true;
    return position < WipeAxisFraction(u, v, angle, flip_x, flip_y, rotation);
}

// Averages the cell centres of a 32 by 32 grid that fall on the B side. At angle 0 and position
// 0.5 in an unturned view, columns 16 to 31 count and the centre is (0.75, 0.5).
bool WipeRegionCentre(float position, float angle, bool flip_x, bool flip_y, int32_t rotation, float& x, float& y) {
    constexpr int kGrid = 32;
    double sum_x = 0.0, sum_y = 0.0;
    int count = 0;
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i) {
            const float u = (static_cast<float>(i) + 0.5f) / kGrid, v = (static_cast<float>(j) + 0.5f) / kGrid;
            if (!(position < WipeAxisFraction(u, v, angle, flip_x, flip_y, rotation))) continue;
            sum_x += u;
            sum_y += v;
            ++count;
        }
    // Fewer than 32 of the 1024 samples, less than one full column, is too small a region; x and y
    // are then left as they were.
    if (count < kGrid) return false;
    x = static_cast<float>(sum_x / count);
    y = static_cast<float>(sum_y / count);
    return true;
}

// The result is not limited to 0..1 here; a drag needs the raw value at the press, and callers
// clamp what they store as a position.
float WipePositionAtPoint(float px, float py, float angle, const WipeViewGeometry& view) {
    const WipeViewGeometry usable = Usable(view);
    const StrokePoint p = MapToPicture(usable, px, py);
    return FractionOfPicturePoint(p.x, p.y, angle);
}

WipeSegment WipeLineInUnitSquare(float position, float angle) {
    const float a = position;
    const float c = std::cos(Radians(angle)), s = std::sin(Radians(angle));
    // Lines along an axis are handled apart because the general case divides by both the sine and
    // the cosine. The sign decides which side the position counts from: at 180 degrees, 0.25 lies
    // at x = 0.75.
    if (std::fabs(c) < 1e-4f) {
        const float y = s > 0.0f ? a : 1.0f - a;
        return {{0.0f, y}, {1.0f, y}};
    }
    if (std::fabs(s) < 1e-4f) {
        const float x = c > 0.0f ? a : 1.0f - a;
        return {{x, 0.0f}, {x, 1.0f}};
    }
    const float lo = std::min(s, 0.0f) + std::min(c, 0.0f);
    const float span = std::max(s, 0.0f) + std::max(c, 0.0f) - lo;
    // Undoes the rescaling of FractionOfPicturePoint: the line is where c * x + s * y equals k.
    // Each candidate crosses one side of the square and counts only if its free coordinate is
    // within 0..1. At 45 degrees and position 0.25, (0, 0.5) and (0.5, 0) remain.
    const float k = a * span + lo;
    const WipePoint candidates[4] = {{0.0f, k / s}, {1.0f, (k - c) / s}, {k / c, 0.0f}, {(k - s) / c, 1.0f}};
    const bool free_is_y[4] = {true, true, false, false};
    std::vector<WipePoint> kept;
    for (int i = 0; i < 4; ++i) {
        const WipePoint& p = candidates[i];
        const float free = free_is_y[i] ? p.y : p.x;
        if (!(free >= 0.0f && free <= 1.0f)) continue;
        // A line through a corner meets two sides at the same point, which would otherwise be
        // taken as both ends.
        const bool repeated = std::any_of(kept.begin(), kept.end(), [&](const WipePoint& q) {
            return std::fabs(q.x - p.x) < 1e-4f && std::fabs(q.y - p.y) < 1e-4f;
        });
        if (!repeated) kept.push_back(p);
    }
    if (kept.size() >= 2) return {kept[0], kept[1]};
    return {{a, 0.0f}, {a, 1.0f}};
}

WipeSegment WipeLineGeometry(const WipeViewGeometry& view, float position, float angle) {
    const WipeViewGeometry usable = Usable(view);
    const WipeSegment unit = WipeLineInUnitSquare(position, angle);
    return {MapToPixels(usable, unit.a.x, unit.a.y), MapToPixels(usable, unit.b.x, unit.b.y)};
}

// Sets only the place. Callers that move the handle must also record the position and angle, or
// WipeHandleCentre will put it back in the middle of the line.
void SetWipeHandleAt(WipePivot& handle, const WipeViewGeometry& view, WipePoint screen) {
    const StrokePoint p = MapToPicture(Usable(view), screen.x, screen.y);
    handle.u = p.x;
    handle.v = p.y;
    handle.valid = true;
}

void CenterWipeHandle(WipePivot& handle, float position, float angle, const WipeViewGeometry& view) {
    const WipeSegment line = WipeLineGeometry(view, position, angle);
    SetWipeHandleAt(handle, view, {(line.a.x + line.b.x) * 0.5f, (line.a.y + line.b.y) * 0.5f});
    handle.position = position;
    handle.angle = angle;
}

// Moves the handle to the point of the new line nearest to where it was, so it slides along with
// the divider instead of jumping to the middle. Limiting t to 0..1 keeps it between the line's
// ends, and a line of no length uses its first end.
void FollowWipeHandle(WipePivot& handle, float position, float angle, const WipeViewGeometry& view) {
    if (!handle.valid) {
        CenterWipeHandle(handle, position, angle, view);
        return;
    }
    const WipePoint at = MapToPixels(Usable(view), handle.u, handle.v);
    const WipeSegment line = WipeLineGeometry(view, position, angle);
    const float dx = line.b.x - line.a.x, dy = line.b.y - line.a.y;
    const float length2 = dx * dx + dy * dy;
    const float t =
        length2 > 0.0f ? std::clamp(((at.x - line.a.x) * dx + (at.y - line.a.y) * dy) / length2, 0.0f, 1.0f) : 0.0f;
    SetWipeHandleAt(handle, view, {line.a.x + t * dx, line.a.y + t * dy});
    handle.position = position;
    handle.angle = angle;
}

WipePoint WipeHandleCentre(WipePivot& handle, float position, float angle, const WipeViewGeometry& view) {
    // Exact comparison is intended: the handle stores copies of these values, so any difference
    // means the divider was changed without it.
    if (!handle.valid || handle.position != position || handle.angle != angle)
        CenterWipeHandle(handle, position, angle, view);
    return MapToPixels(Usable(view), handle.u, handle.v);
}

void CycleWipeAngle(WipeLine& wipe, WipePivot& handle, const WipeViewGeometry& view) {
    if (!handle.valid || handle.position != wipe.position || handle.angle != wipe.angle)
        CenterWipeHandle(handle, wipe.position, wipe.angle, view);
    // The order is 0, 90, 45, 135 and back to 0; any other angle also goes to 0.
    float next = 0.0f;
    if (Near(wipe.angle, 0.0f)) next = 90.0f;
    else if (Near(wipe.angle, 90.0f))
        next = 45.0f;
    else if (Near(wipe.angle, 45.0f))
        next = 135.0f;
    wipe.angle = next;
    // Taking the position from the handle's own point turns the line about the handle. With the
    // handle at (0.25, 0.5), going from 0 to 90 degrees changes the position from 0.25 to 0.5, and
    // the next step to 45 degrees gives 0.375.
    wipe.position = std::clamp(FractionOfPicturePoint(handle.u, handle.v, next), 0.0f, 1.0f);
    handle.position = wipe.position;
    handle.angle = wipe.angle;
}

// Keeps a copy of the view, so a zoom or pan during the drag does not shift the divider under a
// still pointer.
void BeginWipeDrag(WipeDrag& drag, WipePoint pointer, const WipeLine& wipe, const WipeViewGeometry& view) {
    drag = {};
    drag.pressed = true;
    drag.press = pointer;
    drag.position_at_press = wipe.position;
    drag.fraction_at_press = WipePositionAtPoint(pointer.x, pointer.y, wipe.angle, view);
    drag.view = view;
}

bool DragWipe(WipeDrag& drag, WipePoint pointer, float angle, float threshold, float& position) {
    if (!drag.pressed) return false;
    // The threshold is tested only until it is first passed; after that the pointer may come back
    // close to the press and still drag.
    if (!drag.moved) {
        if (std::hypot(pointer.x - drag.press.x, pointer.y - drag.press.y) < threshold) return false;
        drag.moved = true;
    }
    const float fraction = WipePositionAtPoint(pointer.x, pointer.y, angle, drag.view);
    // Keeps the offset between pointer and line from the press, so the line does not jump to the
    // pointer: pressed at 0.52 with the line at 0.50, a pointer at 0.62 gives 0.60.
    position = std::clamp(fraction + drag.position_at_press - drag.fraction_at_press, 0.0f, 1.0f);
    return true;
}

// Dividing by the view's sides keeps the normal at right angles to the line as drawn when the
// picture is not square. In an unturned 200 by 100 view, 45 degrees becomes about 63.4 on screen.
float WipeAngleToScreen(float angle, const WipeViewGeometry& view) {
    const WipeViewGeometry usable = Usable(view);
    const WipePoint n = NormalInView(angle, usable);
    return std::atan2(n.y / usable.h, n.x / usable.w) * kDegrees;
}

// The inverse of WipeAngleToScreen: it multiplies by the sides, then undoes the flips and the
// quarter turn. The result is wrapped into 0..360.
float WipeAngleFromScreen(float screen_angle, const WipeViewGeometry& view) {
    const WipeViewGeometry usable = Usable(view);
    WipePoint n{std::cos(Radians(screen_angle)) * usable.w, std::sin(Radians(screen_angle)) * usable.h};
    if (usable.flip_x) n.x = -n.x;
    if (usable.flip_y) n.y = -n.y;
    WipePoint d = n;
    switch (usable.rotation & 3) {
        case 1: d = {n.y, -n.x}; break;
        case 2: d = {-n.x, -n.y}; break;
        case 3: d = {-n.y, n.x}; break;
        default: break;
    }
    return WrapAngle(std::atan2(d.y, d.x) * kDegrees);
}

void BeginWipeRotate(WipeRotate& rotate, WipePoint pointer, WipePoint pivot, const WipeLine& wipe,
                     const WipeViewGeometry& view, float scale) {
    rotate = {};
    rotate.on = true;
    rotate.pivot = pivot;
    // This close to the pivot a small movement swings the pointer's angle wildly, so the start is
    // left for RotateWipeAroundPivot to take once the pointer is farther out.
    if (std::hypot(pointer.x - pivot.x, pointer.y - pivot.y) < kPivotReach * scale) return;
    rotate.pointer_angle_at_start = std::atan2(pointer.y - pivot.y, pointer.x - pivot.x) * kDegrees;
    rotate.screen_angle_at_start = WipeAngleToScreen(wipe.angle, view);
    rotate.started = true;
}

void RotateWipeAroundPivot(WipeRotate& rotate, WipePoint pointer, WipeLine& wipe, WipePivot& handle,
                           const WipeViewGeometry& view, float scale) {
    if (!rotate.on || !(view.w > 1.0f) || !(view.h > 1.0f)) return;
    const float dx = pointer.x - rotate.pivot.x, dy = pointer.y - rotate.pivot.y;
    if (std::hypot(dx, dy) < kPivotReach * scale) return;
    const float phi = std::atan2(dy, dx) * kDegrees;
    // The first move outside that circle only sets the reference, so the divider doesn't jump.
    if (!rotate.started) {
        rotate.pointer_angle_at_start = phi;
        rotate.screen_angle_at_start = WipeAngleToScreen(wipe.angle, view);
        rotate.started = true;
        return;
    }
    // Adds the pointer's turn since the start to the starting screen angle. A crossing from 179 to
    // -179 reads as -358, which is the same direction as a turn of 2 degrees.
    const float angle = WipeAngleFromScreen(phi - rotate.pointer_angle_at_start + rotate.screen_angle_at_start, view);
    wipe.angle = angle;
    // Chooses the position that keeps the line running through the pivot, limited to 0..1.
    wipe.position = PivotFraction(rotate.pivot, angle, view);
    handle.position = wipe.position;
    handle.angle = wipe.angle;
}

// A held left button hides the hint, except in the frame of the click itself or while the viewer
// holds the press.
bool WipeHintVisible(bool active, bool left_held, bool left_clicked, bool viewer_press_held) {
    return active && (!left_held || left_clicked || viewer_press_held);
}

bool WipeLineVisible(bool option_on, bool gesture, bool over_picture, bool auto_hide, double idle_seconds) {
    return option_on && (gesture || (over_picture && (!auto_hide || idle_seconds < 1.5)));
}

// A full fade takes steps adding up to 0.25, and a negative step changes nothing.
float StepWipeFade(float fade, bool visible, float step) {
    const float change = 4.0f * std::max(step, 0.0f);
    return std::clamp(visible ? fade + change : fade - change, 0.0f, 1.0f);
}

// Comparing with exactly 0 and 1 works because StepWipeFade clamps to those values.
bool WipeFadeAnimating(float fade, bool visible) { return visible ? fade < 1.0f : fade > 0.0f; }

float WipeHandleRadius(float scale) { return std::round(scale * 20.0f); }

std::string WipeLabelText(bool dragging, float position) {
    if (!dragging) return "A|B";
    // NaN is replaced first, as clamping would let it through to the rounding.
    const float percent = std::clamp(std::isnan(position) ? 0.0f : position * 100.0f, 0.0f, 100.0f);
    return std::to_string(static_cast<int>(std::lround(percent))) + "%";
}

// Alpha is the top byte and the other three are untouched: 0x80FFFFFF at 0.5 becomes 0x40FFFFFF.
uint32_t ScaleColourAlpha(float factor, uint32_t colour) {
    const float alpha = static_cast<float>(colour >> 24);
    const long scaled = std::clamp(std::lround(alpha * factor), 0L, 255L);
    return (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(scaled) << 24);
}

WipeHalfPlanes WipeSides(const WipeViewGeometry& view, float angle, float position) {
    if (!(view.w > 0.0f) || !(view.h > 0.0f)) return {};
    // The fraction changes linearly over the view, so three corners are enough to find its slope
    // per pixel in x and y.
    auto f = [&](float u, float v) { return WipeAxisFraction(u, v, angle, view.flip_x, view.flip_y, view.rotation); };
    const float f00 = f(0.0f, 0.0f);
    const float gx = (f(1.0f, 0.0f) - f00) / view.w;
    const float gy = (f(0.0f, 1.0f) - f00) / view.h;
    const float c = f00 - position - gx * view.x - gy * view.y;
    const float length = std::sqrt(gx * gx + gy * gy);
    if (!(length >= 1e-12f)) return {};
    // Dividing by the slope's length turns the values into signed pixel distances, the first
    // positive on A's side and the second on B's. For a view at x = 100, 200 wide, at angle 0 and
    // position 0.5, the second is x - 200.
    return {{-gx / length, -gy / length, -c / length}, {gx / length, gy / length, c / length}};
}

PlacedRect MovePopupClearOfCircle(float x, float y, float w, float h, float cx, float cy, float r, float bx0, float by0,
                                  float bx1, float by1) {
    // The gaps from the circle's centre to the nearest edge of the popup, 0 where the centre lies
    // within its extent. A popup that just touches the circle counts as covered.
    const float dx = std::max({x - cx, 0.0f, cx - (x + w)});
    const float dy = std::max({y - cy, 0.0f, cy - (y + h)});
    if (r * r < dx * dx + dy * dy) return {x, y, false};
    // Leaves one pixel between circle and popup, and the rounding below goes away from the circle
    // so it can only widen that gap.
    const float reach = r + 1.0f;
    const float left = std::floor(cx - reach - w), right = std::ceil(cx + reach);
    const float above = std::floor(cy - reach - h), below = std::ceil(cy + reach);
    const bool left_fits = left >= bx0 && left + w <= bx1, right_fits = right >= bx0 && right + w <= bx1;
    const bool above_fits = above >= by0 && above + h <= by1, below_fits = below >= by0 && below + h <= by1;
    // Sideways moves are tried before vertical ones, and the shorter one wins, left on a tie. With
    // x = 100, w = 80, cx = 120 and r = 20, left is 19 and right is 141, so right wins if both
    // fit.
    if (left_fits && (!right_fits || !(std::fabs(right - x) < std::fabs(left - x)))) return {left, y, true};
    if (right_fits) return {right, y, true};
    if (above_fits && (!below_fits || !(std::fabs(below - y) < std::fabs(above - y)))) return {x, above, true};
    if (below_fits) return {x, below, true};
    // With no side that fits, the popup stays where it is and the flag is false, the same answer
    // as for one already clear.
    return {x, y, false};
}
