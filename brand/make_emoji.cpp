// Draws the chat's eight emoji pictures (64 x 64, transparent around them),
// each pixel sampled 4 x 4 times for smooth edges.
// Usage: make_emoji FOLDER   (writes FOLDER/emoji_<name>.png)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "brand/picture_shapes.h"

namespace {

// Describes pictures as stacks of layers, each a yes-or-no test of a point paired with a colour,
// and turns them into PNG files. Points are fractions of the picture, 0 to 1 on both axes with y
// growing downwards, so no shape depends on the pixel size. Layers are listed from back to front:
// a builder puts its outline or ground first and its details last. The main function builds the
// eight stacks before it writes anything, then paints and saves them one after another, stopping
// at the first file that cannot be written.
constexpr int kSide = 64;
// Counted along one axis: 64 pixels of 4 samples give 256 sample points across, 65,536 in a
// picture.
constexpr int kSamples = 4;

using shapes::Box;
using shapes::Colour;
using shapes::Disc;
using shapes::Layer;
using shapes::Ring;
using shapes::Triangle;

constexpr Colour kYellow{1.00f, 0.80f, 0.20f}, kOutline{0.55f, 0.35f, 0.05f}, kInk{0.25f, 0.15f, 0.05f};
constexpr Colour kRed{0.90f, 0.20f, 0.25f}, kGreen{0.20f, 0.70f, 0.35f}, kWhite{1.0f, 1.0f, 1.0f};
constexpr Colour kOrange{1.00f, 0.50f, 0.10f}, kGrey{0.55f, 0.58f, 0.62f}, kMouth{0.55f, 0.10f, 0.15f};

// The smaller yellow disc must follow the outline disc, or it would be hidden. The radii 0.46 and
// 0.42 leave a rim of 0.04, about 2.6 pixels.
std::vector<Layer> Face() {
    return {{[](float x, float y) { return Disc(x, y, 0.5f, 0.5f, 0.46f); }, kOutline},
            {[](float x, float y) { return Disc(x, y, 0.5f, 0.5f, 0.42f); }, kYellow}};
}

// The added layers keep their order and land on top of the base, which is taken by value so that
// it can be extended in place.
std::vector<Layer> With(std::vector<Layer> base, const std::vector<Layer>& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

Layer Eyes() {
    return {[](float x, float y) { return Disc(x, y, 0.36f, 0.40f, 0.055f) || Disc(x, y, 0.64f, 0.40f, 0.055f); },
            kInk};
}

std::vector<Layer> Smile() {
    return With(Face(),
                {Eyes(), {[](float x, float y) { return y > 0.55f && Ring(x, y, 0.5f, 0.48f, 0.22f, 0.035f); }, kInk}});
}

std::vector<Layer> Laugh() {
    // Closed eyes are rings cut off below their centres, the mouth a disc cut off above its
    // centre. The teeth come last and use radius 0.22 against the mouth's 0.24, so a dark edge
    // stays beside them.
    return With(Face(), {{[](float x, float y) { return Ring(x, y, 0.36f, 0.42f, 0.06f, 0.025f) && y < 0.42f; }, kInk},
                         {[](float x, float y) { return Ring(x, y, 0.64f, 0.42f, 0.06f, 0.025f) && y < 0.42f; }, kInk},
                         {[](float x, float y) { return y >= 0.55f && Disc(x, y, 0.5f, 0.55f, 0.24f); }, kMouth},
                         {[](float x, float y) { return y >= 0.55f && y <= 0.62f && Disc(x, y, 0.5f, 0.55f, 0.22f); },
                          kWhite}});
}

// A round badge with a white arrow pointing up (like) or down (dislike).
std::vector<Layer> Arrow(bool up, Colour badge) {
    // Mirrors the test point instead of the shape: for the dislike badge the tip at 0.18 appears
    // at 1 - 0.18 = 0.82. The layer holds a copy of this lambda because it is called after Arrow
    // has returned.
    const auto flip = [up](float y) { return up ? y : 1.0f - y; };
    return {{[](float x, float y) { return Disc(x, y, 0.5f, 0.5f, 0.46f); }, badge},
            {[flip](float x, float y) {
                 const float v = flip(y);
                 return Triangle(x, v, 0.5f, 0.18f, 0.24f, 0.50f, 0.76f, 0.50f) ||
                        Box(x, v, 0.41f, 0.48f, 0.59f, 0.80f);
             },
             kWhite}};
}

std::vector<Layer> Heart() {
    return {{[](float x, float y) {
                 // Moves the origin to the middle and turns v upwards for the heart curve (u² + v²
                 // - 1)³ <= u²v³. The middle gives -1 and is inside; the lower tip, u = 0 and v =
                 // -1, gives 0 and lies at y = 0.5 + 1 / 2.8, about 0.86.
                 const float u = (x - 0.5f) * 2.8f, v = (0.50f - y) * 2.8f;
                 const float a = u * u + v * v - 1.0f;
                 return a * a * a - u * u * v * v * v <= 0.0f;
             },
             kRed}};
}

// A flame: a disc at the bottom drawn up into a point, a smaller yellow one inside.
bool Flame(float x, float y, float cx, float bottom, float r, float top) {
    // The triangle's base corners lie 0.95 r sideways and 0.2 r above the disc's centre, just
    // inside the disc, so they never stick out of the outline. With r = 0.30 and bottom = 0.94 the
    // centre is at y = 0.64 and the base at 0.58.
    return Disc(x, y, cx, bottom - r, r) ||
           Triangle(x, y, cx, top, cx - r * 0.95f, bottom - r * 1.2f, cx + r * 0.95f, bottom - r * 1.2f);
}

std::vector<Layer> Fire() {
    return {{[](float x, float y) { return Flame(x, y, 0.5f, 0.94f, 0.30f, 0.06f); }, kOrange},
            {[](float x, float y) { return Flame(x, y, 0.5f, 0.90f, 0.17f, 0.38f); }, kYellow}};
}

// Two palms leaning together, with three sparks above them.
std::vector<Layer> Clap() {
    const auto palm = [](float x, float y, float cx, float angle) {
        const float dx = x - cx, dy = y - 0.60f;
        // Turns the point into the palm's own axes, where the ellipse has half-widths 0.13 and
        // 0.30. The angle is in radians; a positive one leans the top to the right, a negative one
        // to the left, so the two tops meet.
        const float u = dx * std::cos(angle) + dy * std::sin(angle), v = -dx * std::sin(angle) + dy * std::cos(angle);
        return (u * u) / (0.13f * 0.13f) + (v * v) / (0.30f * 0.30f) <= 1.0f;
    };
    // Both palms are first filled dark. The yellow layers then leave out the part of the right
    // palm up to x = 0.52, which stays dark and parts the hands.
    return {{[palm](float x, float y) { return palm(x, y, 0.40f, 0.35f) || palm(x, y, 0.60f, -0.35f); }, kOutline},
            {[palm](float x, float y) { return palm(x, y, 0.41f, 0.35f) && !palm(x, y, 0.60f, -0.35f); }, kYellow},
            {[palm](float x, float y) { return palm(x, y, 0.59f, -0.35f) && x > 0.52f; }, kYellow},
            {[](float x, float y) {
                 return Box(x, y, 0.47f, 0.02f, 0.53f, 0.14f) ||
                        Triangle(x, y, 0.16f, 0.10f, 0.22f, 0.08f, 0.30f, 0.22f) ||
                        Triangle(x, y, 0.84f, 0.10f, 0.78f, 0.08f, 0.70f, 0.22f);
             },
             kOrange}};
}

// A light bulb: its glass, its screw base and a filament.
std::vector<Layer> Idea() {
    return {{[](float x, float y) {
                 return Disc(x, y, 0.5f, 0.40f, 0.32f) || Triangle(x, y, 0.26f, 0.55f, 0.74f, 0.55f, 0.5f, 0.80f);
             },
             kOutline},
            {[](float x, float y) {
                 // Same form as the outline but 0.04 smaller in radius; the grey base drawn later
                 // covers the pointed end.
                 return Disc(x, y, 0.5f, 0.40f, 0.28f) || Triangle(x, y, 0.30f, 0.54f, 0.70f, 0.54f, 0.5f, 0.76f);
             },
             kYellow},
            {[](float x, float y) { return Ring(x, y, 0.5f, 0.44f, 0.10f, 0.02f) && y > 0.40f; }, kOrange},
            {[](float x, float y) { return Box(x, y, 0.36f, 0.70f, 0.64f, 0.92f); }, kGrey},
            {[](float x, float y) {
                 return Box(x, y, 0.36f, 0.77f, 0.64f, 0.79f) || Box(x, y, 0.36f, 0.84f, 0.64f, 0.86f);
             },
             kInk}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_emoji FOLDER\n");
        return 2;
    }
    const std::vector<std::pair<const char*, std::vector<Layer>>> pictures{{"smile", Smile()},
                                                                           {"laugh", Laugh()},
                                                                           {"like", Arrow(true, kGreen)},
                                                                           {"dislike", Arrow(false, kRed)},
                                                                           {"heart", Heart()},
                                                                           {"fire", Fire()},
                                                                           {"clap", Clap()},
                                                                           {"idea", Idea()}};
    for (const auto& [name, layers] : pictures) {
        const std::string path = std::string(argv[1]) + "/emoji_" + name + ".png";
        const std::vector<uint8_t> rgba = shapes::Paint(layers, kSide, kSamples);
        // A row is 64 * 4 = 256 bytes of RGBA without padding. A result of 0 means the write
        // failed; pictures already saved stay in the folder.
        if (stbi_write_png(path.c_str(), kSide, kSide, 4, rgba.data(), kSide * 4) == 0) {
            std::fprintf(stderr, "make_emoji: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
