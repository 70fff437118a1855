#pragma once
// Where the viewer's info bar goes: one or two rows of three texts (left,
// centre, right) beside the picture, as wide as the visible picture when the
// texts fit, else a centred band of the width they need, else the window's
// width with each text on its own line. Pure; the viewport measures and draws.

struct InfoBarSpan {
    float left = 0.0f, right = 0.0f;
};

struct InfoBarRowPlace {
    float left = 0.0f, right = 0.0f;
    bool stacked = false;  // each present text on its own line
    int lines = 1;
};

// `widths`: the left, centre and right texts' widths (0 for an empty text);
// `pad`: the text padding; `picture`: the visible picture's span, `window`
// the window's.
InfoBarRowPlace PlaceInfoBarRow(const float widths[3], float pad, InfoBarSpan picture, InfoBarSpan window);

struct InfoBarBox {
    float top = 0.0f, bottom = 0.0f;
};

// The bar's top for its `height`: above the picture (`on_top`) or below,
// kept inside the window, and on top kept clear of the info line's box
// (`line`, a zero box when there is none); `left`/`right` the bar's span to
// test against the line's box.
struct InfoBarSurroundings {
    InfoBarBox picture, window;
    float line_x0 = 0.0f, line_y0 = 0.0f, line_x1 = 0.0f, line_y1 = 0.0f;
};
float InfoBarTop(bool on_top, float height, float pad, float left, float right, const InfoBarSurroundings& around);
