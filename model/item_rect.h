#pragma once
// The rectangle of an interface item as last drawn, for hit tests and snapshots.

struct ItemRect {
    float min_x = 0.0f;
    float min_y = 0.0f;
    float max_x = 0.0f;
    float max_y = 0.0f;
    bool drawn = false;

    bool operator==(const ItemRect&) const = default;
};
