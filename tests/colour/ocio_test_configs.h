#pragma once
// Small OpenColorIO configurations written by the colour tests.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "colour/ocio_config_choice.h"
#include "colour/ocio_display_stages.h"

namespace colourtest {

// The choice of one of OpenColorIO's built-in configs, as the settings hold it.
inline OcioConfigChoice BuiltinChoice(const std::string& name) { return OcioConfigChoice{"builtin", name, ""}; }

// A configuration whose "plate" space decodes through a 1024-entry 1D LUT and
// whose only view shows through another, both in "luts" beside it.
inline constexpr const char* kLutConfig = R"(ocio_profile_version: 2
search_path: luts
roles: {default: raw, scene_linear: ACEScg}
file_rules:
  - !<Rule> {name: plates, pattern: "*", extension: png, colorspace: plate}
  - !<Rule> {name: Default, colorspace: raw}
displays:
  Screen:
    - !<View> {name: Film, colorspace: film_out}
colorspaces:
  - !<ColorSpace> {name: ACEScg, aliases: [lin_ap1]}
  - !<ColorSpace> {name: raw, isdata: true}
  - !<ColorSpace>
    name: plate
    to_scene_reference: !<FileTransform> {src: decode.spi1d, interpolation: linear}
  - !<ColorSpace>
    name: film_out
    from_scene_reference: !<FileTransform> {src: film.spi1d, interpolation: linear}
)";

inline void WriteSpi1d(const std::filesystem::path& path, double exponent) {
    std::ofstream out(path);
    out << "Version 1\nFrom 0.0 1.0\nLength 1024\nComponents 1\n{\n";
    for (int i = 0; i < 1024; ++i) out << "  " << std::pow(i / 1023.0, exponent) << "\n";
    out << "}\n";
}

// Writes kLutConfig as folder/config.ocio with its LUTs; returns the config's path.
inline std::string WriteLutConfig(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "luts");
    WriteSpi1d(folder / "luts" / "decode.spi1d", 2.2);
    WriteSpi1d(folder / "luts" / "film.spi1d", 1.0 / 2.4);
    std::ofstream(folder / "config.ocio") << kLutConfig;
    return (folder / "config.ocio").string();
}

// The only view of kLutConfig, for a track in `input_space` (empty: the built-in input).
inline OcioViewSpec LutConfigView(const std::string& input_space) {
    OcioViewSpec spec;
    spec.join_space = "ACEScg";
    spec.display = "Screen";
    spec.view = "Film";
    spec.a.space = input_space;
    return spec;
}

}  // namespace colourtest
