#pragma once
// The ten numbers of an ASC CDL correction.
#include <array>

struct CdlValues {
    std::array<double, 3> slope{1.0, 1.0, 1.0};
    std::array<double, 3> offset{0.0, 0.0, 0.0};
    std::array<double, 3> power{1.0, 1.0, 1.0};
    double saturation = 1.0;

    // Exact comparison with no tolerance; a NaN never equals anything, so a record
    // holding one is not even equal to itself, while 0.0 and -0.0 are equal.
    bool operator==(const CdlValues& other) const;
};
