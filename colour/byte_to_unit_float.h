#pragma once
// 8-bit samples as floats in 0..1, looked up instead of divided.
#include <array>

// Entry i is i x (1/255), the reciprocal rounded to float first. Built once, on
// first use from any thread, and kept until exit.
const std::array<float, 256>& ByteToUnitFloatTable();
