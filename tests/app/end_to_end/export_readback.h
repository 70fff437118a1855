#pragma once
// Reading exports back for the end-to-end tests: runs the player or a tool
// with its output kept, probes streams with ffprobe and measures each output
// frame against its source frame.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

class PlayerProcess;

// Waits for the player's export under way to end; the first file it reports
// written, or empty. The folder is not scanned: while a still is written, its
// ".name.part.ext" lies there beside the finished ones.
std::filesystem::path WaitForPlayerExport(PlayerProcess& player);

// A PNG export of the row on screen in the viewer's colours into `folder`
// (made when missing); the file written, or empty.
std::filesystem::path ExportPngInViewerColours(PlayerProcess& player, const std::filesystem::path& folder);

struct CapturedRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program (no shell) with extra "NAME=value" environment entries,
// its standard output and error kept in files under `folder`.
CapturedRun RunCaptured(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                        const std::vector<std::string>& environment = {});

// The player with a private profile under `home`, as a pipeline runs it.
CapturedRun RunPlayerHeadless(const std::vector<std::string>& arguments, const std::filesystem::path& home,
                              const std::vector<std::string>& environment = {});

// ffprobe's "streams" array of a file.
nlohmann::json ProbeStreams(const std::string& path);

// The last line of a text that is a JSON object; null when none.
nlohmann::json LastJsonLine(const std::string& text);

// The PSNR (dB, over 8-bit RGB) of each output frame against the source frame
// at the same position plus `source_offset`. `output_input` is the ffmpeg
// input arguments of the output (with "-start_number" for a sequence).
std::vector<double> FramePsnrs(const std::vector<std::string>& output_input, const std::string& source,
                               int source_offset, const std::filesystem::path& folder);

// The same for each of `source_offsets`, from one ffmpeg run that decodes
// each file once: its start-up and decodes outweigh a comparison.
std::vector<std::vector<double>> FramePsnrsAtOffsets(const std::vector<std::string>& output_input,
                                                     const std::string& source, const std::vector<int>& source_offsets,
                                                     const std::filesystem::path& folder);

// The words tesseract reads in a region ("w:h:x:y") of a picture in a
// language's model, Latin letters upper-cased; the region is enlarged and
// negated first, as burn-ins are light letters on a dark band.
std::string ReadBurntInText(const std::filesystem::path& picture, const std::string& crop,
                            const std::filesystem::path& dir, const std::string& language = "eng");

// A 24 fps movie of moving colour bars with a 440 Hz tone, 1 s long,
// tagged BT.709, in `folder`.
std::string MakeSourceMovie(const std::filesystem::path& folder, const std::string& name = "source.mov");

}  // namespace testsupport
