#pragma once
// What a variant of the viewer program is made for: the facts on screen that
// decide which of its branches can run. A software renderer runs every branch
// of a shader for every pixel whatever the uniforms say, so a program with
// these facts fixed in its text draws the same pixels at a fraction of the
// cost.

// One track's facts: its input and display spaces and whether its hue
// ranges, curves, CDL, hue or saturation, levels and gamma are in use (each
// off only when its uniforms would say so; levels and gamma that leave every
// value as it is are off).
struct TrackProgramFacts {
    int input_space = 0;
    int display_space = 0;
    bool hue_ranges = false;
    bool curves = false;
    bool cdl = false;
    bool hue_saturation = true;
    bool levels = true;
    bool gamma = true;
    bool operator==(const TrackProgramFacts&) const = default;
};

// Track A's facts and whether the view's .cube LUT is applied always; B's and
// whether the difference is shown only while comparing (a variant without a
// compare leaves B's path out altogether).
struct ViewerProgramFacts {
    TrackProgramFacts a;
    bool comparing = false;
    TrackProgramFacts b;
    bool difference = false;
    bool view_lut = true;
    bool operator==(const ViewerProgramFacts&) const = default;
};
