#pragma once
// The ten numbers of an ASC CDL correction.
#include <array>

struct ShotCdl;

struct CdlValues {
    std::array<double, 3> slope{1.0, 1.0, 1.0};
    std::array<double, 3> offset{0.0, 0.0, 0.0};
    std::array<double, 3> power{1.0, 1.0, 1.0};
    double saturation = 1.0;

    // Exact comparison with no tolerance; a NaN never equals anything, so a record
    // holding one is not even equal to itself, while 0.0 and -0.0 are equal.
    bool operator==(const CdlValues& other) const;

    // Whether drawing or exporting `cdl` changes a picture: present, on, and
    // some value off the identity (a NaN counts as off). The viewer, exports and
    // thumbnails skip a CDL for which this is false.
    static bool HasEffect(const ShotCdl& cdl);
};
