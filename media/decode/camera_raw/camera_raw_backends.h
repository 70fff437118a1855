#pragma once
// Where the decoder gets a camera-raw back end (the kind a path goes to is
// declared with its extension: CameraRawKindOfPath, media/kinds/media_kinds.h).
// The SDK back ends install their makers at start-up; until one is installed
// its clips cannot be opened (ARRI files then go to FFmpeg). A new back end's
// maker goes in app/camera_raw/camera_raw_backends.cpp, because its SDK's
// state lives above this floor; its opening is one line of kOpenings in
// camera_raw_backends.cpp.
#include <functional>
#include <memory>
#include <span>

#include "media/kinds/media_kind.h"
#include "media/decode/camera_raw/camera_raw_backend.h"

using CameraRawBackendMaker = std::function<std::unique_ptr<CameraRawBackend>()>;

// Installs (or, with an empty maker, removes) the maker of one kind; None has
// no maker.
void SetCameraRawBackendMaker(CameraRawKind kind, CameraRawBackendMaker maker);
// A new back end of the kind; null when none is installed.
std::unique_ptr<CameraRawBackend> MakeCameraRawBackend(CameraRawKind kind);

// How the movie decoder opens the clips of one back end's kind, declared
// beside the back end; the decoder walks the openings and knows no back end
// by name.
struct CameraRawOpening {
    CameraRawKind kind = CameraRawKind::None;
    const char* name = "";  // as the log names its files: "Could not open <name> file"
    // Hands the decoder's hardware-decode choice on; otherwise it decodes on the processor.
    bool hardware_decode = false;
    // A clip the back end refuses is an ordinary movie, which FFmpeg opens
    // without a word; otherwise the refusal is logged and the open fails.
    bool refused_goes_to_ffmpeg = false;
    // The clip's sound is read from its container by FFmpeg; otherwise it has none.
    bool sound_from_container = false;
    // Its frame rate is read again after each frame it decodes.
    bool rate_read_per_frame = false;
    // Its source size is the output's at full scale (the output over the proxy scale).
    bool source_size_from_output = false;
};

// Every back end's opening, one per kind but None.
std::span<const CameraRawOpening> CameraRawOpenings();
// The opening of the kind; null for None.
const CameraRawOpening* CameraRawOpeningOf(CameraRawKind kind);
