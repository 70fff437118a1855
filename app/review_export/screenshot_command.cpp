#include "app/review_export/screenshot_command.h"
#include "app/review_export/screenshot_drawings.h"

#include <chrono>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "colour/thumbnail_colour.h"
#include "foundation/pixel_helpers.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/readers/picture_reader.h"
#include "model/frame_data.h"
#include "playlist/playlist_manager.h"
#include "playlist/sequence_files.h"
#include "foundation/command_answer.h"
#include "foundation/paths.h"
#include "platform/files.h"
#include "app/commands/command_dispatch.h"
#include "app/commands/command_readers.h"
#include "app/shared_state/main_loop_state.h"
#include "app/picture_colour/ocio_view_pump.h"
#include "colour/ocio_twins.h"
#include "playback/playlist_rows/playlist_access.h"
#include "viewer/viewer_cube_lut.h"
#include "viewer/viewer_draw_state.h"

// The PNG writer's code lives in this one file, kept private to it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// The refusals of the request itself have always put "status" and "cmd" first.
std::string ScreenshotRequestRefusal(std::string_view reason) {
    return CommandRefusal("screenshot", reason, nlohmann::json::object(), AnswerLayout::StatusFirst);
}

constexpr std::chrono::seconds kScreenshotReadPatience{5};

bool DecodeMovieFrame(const std::string& path, int32_t frame, ScreenshotPicture& picture) {
    FFmpegDecoder decoder;  // private: the playback decoders keep their positions
    if (!decoder.Open(path, 1, 1.0f, false)) return false;
    // The picture is read on the main thread: a file that stalls its reads
    // fails the screenshot rather than the player.
    decoder.SetReadDeadline(std::chrono::steady_clock::now() + kScreenshotReadPatience);
    std::vector<uint8_t> bytes;
    int32_t width = 0, height = 0, number = -1;
    // ReadFrameAt refuses a frame outside the clip instead of landing on the
    // nearest one; a frame that carries another number is refused here too.
    if (!decoder.ReadFrameAt(frame, bytes, width, height, number, {})) return false;
    if (number != frame || width <= 0 || height <= 0) return false;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const int channels = bytes.size() >= pixels * 4 ? 4 : 3;
    if (bytes.size() < pixels * channels) return false;
    picture.width = width;
    picture.height = height;
    picture.rgba.assign(pixels * 4, 255);
    for (std::size_t i = 0; i < pixels; ++i) {
        for (int c = 0; c < channels; ++c) picture.rgba[i * 4 + c] = bytes[i * channels + c];
    }
    picture.rgba_float.resize(picture.rgba.size());
    for (std::size_t i = 0; i < picture.rgba.size(); ++i) picture.rgba_float[i] = picture.rgba[i] / 255.0f;
    return true;
}

bool DecodePictureFrame(const std::string& path, int64_t frame, ScreenshotPicture& picture) {
    // A still lists itself alone, so only its frame 0 exists; a frame past a
    // sequence's end is refused rather than answered with another picture.
    const std::vector<std::string> files = ListSequenceFiles(path);
    if (frame < 0 || frame >= static_cast<int64_t>(files.size())) return false;
    std::vector<uint8_t> pixels;
    // Layer 0 is the layer the viewer shows: a one-channel picture is grey
    // there, and a multi-layer file takes alpha from its own layer.
    constexpr int32_t kShownLayer = 0;
    // Half floats, as the viewer gets them: a sample beyond the half range
    // arrives as the reader's half conversion makes it, not as the file holds it.
    constexpr bool kWantFloat32 = false;
    const DecodeResult result =
        DecodeImageSimple(files[static_cast<std::size_t>(frame)], pixels, kShownLayer, 1.0f, kWantFloat32);
    if (!result.ok || result.width <= 0 || result.height <= 0 || result.compressed_format != 0) return false;
    const std::size_t count = static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height);
    const int channels = result.channels == 3 ? 3 : 4;
    const std::size_t sample_bytes = result.gl_type == kGlFloat ? 4 : result.gl_type == kGlHalfFloat ? 2 : 1;
    if (pixels.size() < count * channels * sample_bytes) return false;
    picture.width = result.width;
    picture.height = result.height;
    picture.rgba.resize(count * 4);
    picture.rgba_float.resize(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const auto rgba = ReadPixelRgba(pixels.data(), i, static_cast<uint32_t>(result.gl_type), channels);
        for (int c = 0; c < 4; ++c) {
            picture.rgba_float[i * 4 + c] = rgba[c];
            picture.rgba[i * 4 + c] = UnitFloatToByte(rgba[c]);
        }
    }
    return true;
}

bool WritePng(const std::string& output, const ScreenshotPicture& picture, std::string& error) {
    return WriteRgbaPng(output, picture.rgba.data(), picture.width, picture.height, &error);
}

void AppendPngBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::string FailedDecodeAnswer(int64_t frame) {
    return CommandRefusal("screenshot", "failed to decode frame", {{"frame", frame}});
}

}  // namespace

bool WriteRgbaPng(const std::string& output, const uint8_t* rgba, int32_t width, int32_t height, std::string* error) {
    std::string reason;
    std::string& problem = error ? *error : reason;
    if (rgba == nullptr || width <= 0 || height <= 0) {
        problem = "no picture";
        return false;
    }
    // Only a file can hold a picture: a device or pipe under the name would
    // swallow it (or block the main thread) and a folder cannot take it.
    std::error_code code;
    const std::filesystem::file_status existing = std::filesystem::symlink_status(output, code);
    if (std::filesystem::exists(existing) && !std::filesystem::is_regular_file(existing)) {
        problem = "the output is not a regular file";
        return false;
    }
    MakeFoldersOf(output);
    std::string png;
    if (stbi_write_png_to_func(AppendPngBytes, &png, width, height, 4, rgba, width * 4) == 0 || png.empty()) {
        problem = "the picture could not be encoded";
        return false;
    }
    // Placed whole or not at all: a full disk answers with its reason rather
    // than leaving an empty file behind an "ok".
    const FileReplaceResult placed = ReplaceFileDurably(output, png, FileAccess::Exported, ".part");
    if (!placed.Succeeded()) problem = placed.error;
    return placed.Succeeded();
}

bool DecodeScreenshotFrame(const std::string& path, bool is_video, int64_t frame, ScreenshotPicture& picture) {
    if (frame < 0 || frame > std::numeric_limits<int32_t>::max()) return false;
    return is_video ? DecodeMovieFrame(path, static_cast<int32_t>(frame), picture)
                    : DecodePictureFrame(path, frame, picture);
}

void OrientScreenshotPicture(ScreenshotPicture& picture, const PictureOrientation& orientation) {
    OrientPicture(picture.rgba, picture.width, picture.height, 4, orientation);
}

std::string HandleScreenshotCommand(const CommandArgs& args, const ScreenshotSource& source) {
    const std::string output = args.Text("output").value_or("");
    if (std::string relative = FullOutputPathRefusal("output", output); !relative.empty())
        return ScreenshotRequestRefusal(relative);
    if (args.Whole("track").value_or(0) != 0) return ScreenshotRequestRefusal("track B is not yet supported");
    const uint64_t rows = source.playlist ? source.playlist->size() : 0;
    if (source.current_row < 0 || static_cast<uint64_t>(source.current_row) >= rows)
        return ScreenshotRequestRefusal("no active playlist item");

    const int64_t frame = args.Whole("frame").value_or(source.playhead);
    const bool annotations = args.Flag("annotations").value_or(false);
    const PlaylistItem row = source.playlist->CopyItemAt(static_cast<uint64_t>(source.current_row));

    ScreenshotPicture picture;
    if (!DecodeScreenshotFrame(row.path, row.is_video, frame, picture)) return FailedDecodeAnswer(frame);
    // The picture is written in the colours the viewer shows it in; a PNG
    // holds straight colours, and a movie decoder's are straight already.
    ThumbnailColour colour = source.colour;
    colour.straight_alpha = !row.is_video;
    picture.rgba = ApplyThumbnailColour(std::move(picture.rgba_float), picture.width, picture.height, colour);
    OrientScreenshotPicture(picture, source.orientation);

    int composited = 0;
    if (annotations) {
        composited = BurnFrameDrawings(picture, StrokesShownOnFrame(row.annotations, static_cast<int32_t>(frame)),
                                       source.orientation);
    }

    std::string error;
    if (!WritePng(output, picture, error)) {
        return CommandRefusal("screenshot", "failed to write PNG file", {{"output", output}, {"error", error}});
    }
    nlohmann::json answer{{"output", output}, {"frame", frame}, {"width", picture.width}, {"height", picture.height}};
    if (annotations) answer["annotations"] = composited;
    return CommandOk("screenshot", answer);
}

namespace {

ScreenshotSource ScreenshotSourceOf(const MainLoopState& state, const PlayerServices& services) {
    ScreenshotSource source;
    source.playlist = services.playlist;
    source.current_row = CurrentRowIndex();
    source.playhead = state.current_frame;
    if (services.playlist && source.current_row >= 0) {
        const PlaylistItem row = services.playlist->CopyItemAt(static_cast<uint64_t>(source.current_row));
        source.orientation = OrientationOfRow(row);
        // The row on screen as the viewer shows it; another row with its own grade.
        const ViewerDrawState& viewer = MainViewerDrawState();
        const bool on_screen = source.current_row == CurrentRowOnScreen();
        source.colour.twin = on_screen ? ScreenOcioTwin() : RowOcioTwin(row);
        source.colour.grade = on_screen ? viewer.grade_a : row.grading.Get();
        if (on_screen && viewer.cdl_a_on) source.colour.cdl = viewer.cdl_a;
        source.colour.view_lut = ShownViewLut();
        source.colour.flatten_alpha = false;
    }
    return source;
}

std::string ScreenshotCommand(IpcRequest& request, const CommandContext& context) {
    return HandleScreenshotCommand(request.Args(), ScreenshotSourceOf(context.state, context.services));
}

}  // namespace

std::vector<CommandEntry> ScreenshotCommands() {
    return {
        // A missing file name has always been refused with "status" and "cmd" first.
        WithMissingAnswer(
            Changing(
                {"screenshot",
                 ScreenshotCommand,
                 {TextMember("output").Required().Doc("text, required; a full path, from /", "the PNG file to write"),
                  IntegerMember("frame").TypedByLibrary().Doc(
                      "integer; default the playhead",
                      "the frame counted from 0; one outside the clip has no picture to write and "
                      "is answered \"failed to decode frame\" (with \"frame\"), as a frame that "
                      "cannot be read is"),
                  FlagMember("annotations")
                      .Doc("true or false; default false",
                           "draws the frame's drawings on the picture; the answer then counts "
                           "them in \"annotations\""),
                  Int32Member("track").Doc("integer, 0; default 0", "the track; any other value is refused")},
                 {"frame", "height", "output", "width"},
                 {"Writes one frame of the row on screen as a PNG file, in the colours the viewer shows it and "
                  "turned and mirrored as "
                  "it is; a missing folder is made. Answers \"missing 'output' field\", \"track B is not yet "
                  "supported\", "
                  "\"no active playlist item\", \"failed to decode frame\" (with \"frame\") or \"failed to write PNG "
                  "file\" (with \"output\" and the system's reason in \"error\") when it cannot; the file appears "
                  "whole or "
                  "not at all, and only a regular file (or a new name) is written.",
                  R"j({"cmd":"screenshot","output":"/tmp/sh010_30.png","frame":30})j",
                  R"j({"cmd":"screenshot","frame":30,"height":1080,"output":"/tmp/sh010_30.png","status":"ok","width":1920})j"},
                 kReachesFiles},
                "writes a PNG file"),
            "missing 'output' field", AnswerLayout::StatusFirst),
    };
}
