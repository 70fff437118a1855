#pragma once
// The slope, offset and power of a generated colour correction, as the
// readers' benchmarks write them: values that vary from one correction to the
// next so that no reader meets the same text twice.
#include <cstdio>
#include <string>

namespace benchmedia {

// "<SOPNode>" of correction `i`, each value with `digits` decimals, indented
// as a child of a correction.
inline std::string SopNodeText(int i, int digits) {
    const auto triple = [i, digits](int k) {
        char text[80];
        std::snprintf(text, sizeof text, "%.*f %.*f %.*f", digits, 1.0 + 0.001 * (i % 97), digits, 0.01 * k, digits,
                      1.0 - 0.0005 * (i % 31));
        return std::string(text);
    };
    return "    <SOPNode>\n      <Slope>" + triple(0) + "</Slope>\n      <Offset>" + triple(1) +
           "</Offset>\n      <Power>" + triple(2) + "</Power>\n    </SOPNode>\n";
}

}  // namespace benchmedia
