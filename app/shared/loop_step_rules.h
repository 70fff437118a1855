#pragma once
// Small decisions of the main loop, each a pure function of its arguments.
#include <cstdint>
#include <string>

// The spacing of the top bar's items: 8 px × scale when compact, else 24.
float BarSpacing(float scale, bool compact);

// A text field's buffer holds nothing (its first byte is zero).
bool IsEmptyText(const char* text);

bool AnyOf3(bool a, bool b, bool c);

// Where one row of burn-in texts (left, centre, right) sits over the viewer.
struct BurnInRowBand {
    float left = 0.0f;
    float right = 0.0f;
    bool overflow = false;  // wider than the area: the texts stack
    int32_t lines = 1;      // lines the row takes (its present texts when stacked)
};

// Places a row between the band (the visible picture, [band_left,
// band_right]) and the area around it ([area_left, area_right], the window).
// A width of 0 is an empty text. The row needs the texts, `spacing` at each
// end and twice it between present texts; a centre text beside a side text
// is kept centred by reserving the wider side twice. A row that fits the band
// takes it; one wider than the area spans the area, stacked; otherwise a band
// of the needed width centred on the picture, kept inside the area.
BurnInRowBand LayoutBurnInRow(float band_left, float band_right, float area_left, float area_right,
                              float left_width, float centre_width, float right_width, float spacing);

// What to do with the last run's track B: 0 nothing was kept, 1 restore it,
// 2 its file is missing.
int TrackBRestoreStep(const std::string& saved_path, bool file_exists);
