/*
 * Builds help text from the codec and preset tables of export_names.h, so an entry added there
 * appears in the help with no edit here. HeadlessExportOptions calls the two list functions while
 * it fills its rows; RecipeExportOptions holds the shorter table for an export driven by a recipe.
 * The usage strings name their flags by hand and have to be kept in step with those tables. No
 * state is kept: each call builds its result afresh.
 */
#pragma once
// The options of "--export" as command-line tables: the player's --help and
// man page list them, the export's refusals point to them, and
// "--name=value" is split by them. Header-only so that the man page's writer
// needs none of the export's code.
#include <string>
#include <vector>

#include "export/export_names.h"
#include "foundation/command_line_help.h"

// Joins the keys in table order, so keys a and b give "a, b"; an empty table gives an empty
// string. The --codec row adds the full stop itself.
inline std::string ExportCodecList() {
    std::string text;
    // The separator is chosen by whether text is still empty, so the first key gets none and no
    // comma trails the last.
    for (std::string_view key : kExportCodecKeys) text += (text.empty() ? "" : ", ") + std::string(key);
    return text;
}

// Id x with the label X Y becomes x ("X Y"). Both are shown because --preset takes either one.
inline std::string ExportPresetList() {
    std::string text;
    for (const BuiltInExportPresetName& preset : kBuiltInExportPresets)
        text += (text.empty() ? "" : ", ") + std::string(preset.id) + " (\"" + std::string(preset.label) + "\")";
    return text;
}

// An empty second field marks a switch without a value, as --bc6h; square brackets mark a value
// that may be left out, as [SPEC]. Some accepted spellings stand only in the descriptions: -o,
// --no-annotations, --hardware, --smart-tier and --no-watermark have no row of their own, so a
// search by the first field does not find them. The --preset and --codec texts are joined at run
// time, so the table cannot be a constant made of literals alone.
inline std::vector<CommandLineOption> HeadlessExportOptions() {
    return {
        {"--export", "[JOB.json]", "Export without a window; a job file's keys are read first, then the options."},
        {"--preset", "NAME",
         "Start from a preset: a built-in id or the name the Export window shows, in any letter case, or one of "
         "your own presets. The built-in ones: " +
             ExportPresetList() + "."},
        {"--source", "CLIP",
         "The clip to export; repeated, each is exported on its own (then the output name needs "
         "<clip>). A plain argument is a source too."},
        {"--output", "OUT", "The file or sequence pattern written (also -o)."},
        {"--format", "FORMAT", "exr, dpx, tiff, jpg, png, kvbx, mov or mp4; else taken from the output's extension."},
        {"--codec", "CODEC", "The movie codec: " + ExportCodecList() + "."},
        {"--crf", "N", "The quality of h264 and h265 (lower is better)."},
        {"--bitrate", "KBPS", "The movie's bit rate in kbit/s."},
        {"--chroma", "444|422|420", "The chroma subsampling of the movie."},
        {"--audio", "pcm|aac|none",
         "The movie's sound; pcm by default, which only MOV takes: an MP4 needs --audio aac or --audio none."},
        {"--fps", "RATE", "The movie's frame rate."},
        {"--in", "N", "The first frame."},
        {"--out", "N", "The last frame."},
        {"--step", "N", "Every Nth frame."},
        {"--color", "source|custom", "The picture as decoded, or graded with --cc and the named spaces."},
        {"--cc", "KEY=VALUE,...", "The grade, as exposure=1,gamma=1,..."},
        {"--input-space", "NAME", "The colour space the source is read in."},
        {"--display-space", "NAME", "The colour space written."},
        {"--resize", "WxH", "The output size."},
        {"--proxy-scale", "SCALE", "Decode at this fraction of the full size."},
        {"--layer", "NAME", "The layer of a layered source."},
        {"--compression", "NAME", "The compression of the stills (zip, piz, htj2k, lossless ...)."},
        {"--bit-depth", "N", "The bits per channel of the stills."},
        {"--quality", "N", "The quality of JPEG and KVBX stills."},
        {"--start-number", "N", "The first number of a sequence written."},
        {"--padding", "N", "The digits of a sequence's numbers."},
        {"--temporal-gop", "N", "The group of pictures of a KVBX sequence."},
        {"--bc6h", "", "KVBX frames carry BC6H textures too."},
        {"--burn-in", "[SPEC]",
         "Burn in the clip's texts; SPEC places them, as \"tl={clip} {version};br={timecode}\"."},
        {"--no-burn-in", "", "No burn-in, even when the preset has one."},
        {"--frame-offset", "N", "Added to the frame numbers burnt in."},
        {"--annotations", "", "Draw the clip's drawings into the pictures (--no-annotations: not)."},
        {"--no-hardware", "", "Encode without the GPU (--hardware: with it when there is one)."},
        {"--no-smart-tier", "", "Decode at full size even when a smaller size would do (--smart-tier: allow it)."},
        {"--watermark", "", "Stamp a watermark on movies and JPEG stills (--no-watermark: not)."},
        {"--watermark-text", "TEXT", "The watermark's text, as \"{recipient} {date}\"."},
        {"--watermark-position", "WHERE",
         "top_left, top_center, top_right, middle_left, center, middle_right, bottom_left, bottom_center, "
         "bottom_right or tiled."},
        {"--watermark-opacity", "10..100", "The watermark's opacity in percent."},
        {"--watermark-size", "PERCENT", "The watermark's text height in percent of the picture's."},
        {"--recipient", "NAME",
         "Who the export is for: the watermark's {recipient} and the output name's <recipient>."},
        {"--studio", "NAME", "The studio: the watermark's {studio}."},
    };
}

// --source, --recipient and --studio are also rows of HeadlessExportOptions, worded differently,
// so a change to what one of them means has to be made in both tables.
inline std::vector<CommandLineOption> RecipeExportOptions() {
    return {
        {"--recipe", "RECIPE.json", "Export every output of a recipe for each source."},
        {"--source", "CLIP", "A clip for the recipe; repeated for several."},
        {"--recipient", "NAME", "Who the export is for."},
        {"--studio", "NAME", "The studio."},
        {"--session", "NAME", "The review session, in the recipe's names."},
    };
}

// The lines a refused export prints under its reasons.
inline constexpr const char* kExportUsage =
    "usage: DovraneReview --export [JOB.json] [--preset NAME] --source CLIP [--source CLIP2 ...] --output OUT "
    "[OPTION]...\n"
    "       (DovraneReview --help lists the export's options, its presets and its codecs)\n";

// Adjacent literals join into one line, so the break inside "[--recipient NAME]" needs the space
// that ends the first piece.
inline constexpr const char* kRecipeExportUsage =
    "usage (a recipe): DovraneReview --export --recipe RECIPE.json --source CLIP [--source CLIP2 ...] [--recipient "
    "NAME] [--studio NAME] [--session NAME]\n";
