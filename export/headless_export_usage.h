#pragma once
// The usage lines of "--export", printed with its refusals and by the
// player's --help.

inline constexpr const char* kExportUsage =
    "usage: DovraneReview --export [job.json] [--preset NAME] --source CLIP [--source CLIP2 ...] --output OUT "
    "[--format exr|dpx|tiff|jpg|png|kvbx|mov|mp4]\n"
    "       [--codec prores_hq|prores_4444|dnxhr_hq|dnxhr_444|h264|h265|mjpeg] [--chroma 444|422|420] [--in N --out N "
    "--step N] [--color source|custom]\n"
    "       [--cc \"exposure=1,gamma=1,...\"] [--input-space NAME --display-space NAME] [--resize WxH] [--audio "
    "pcm|aac|none]\n"
    "       [--burn-in [\"tl={clip} {version};br={timecode}\"]] [--frame-offset N] [--no-hardware] [--no-smart-tier]\n"
    "       [--watermark] [--watermark-text \"{recipient} {date}\"] [--watermark-position bottom_right|...|tiled]\n"
    "       [--watermark-opacity 10..100] [--watermark-size PERCENT] [--recipient NAME] [--studio NAME] (movies and "
    "JPEG only)\n"
    "       several sources: <clip> in the output names each one\n";

inline constexpr const char* kRecipeExportUsage =
    "usage (a recipe): DovraneReview --export --recipe RECIPE.json --source CLIP [--source CLIP2 ...] [--recipient "
    "NAME] [--studio NAME] [--session NAME]\n";
