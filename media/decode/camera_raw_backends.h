#pragma once
// Where the decoder gets a camera-raw back end (the kind a path goes to is
// declared with its extension: CameraRawKindOfPath, media/kinds/media_kinds.h).
// The SDK back ends install their makers at start-up; until one is installed
// its clips cannot be opened (ARRI files then go to FFmpeg).
#include <functional>
#include <memory>

#include "media/kinds/media_kind.h"
#include "media/readers/camera_raw_backend.h"

using CameraRawBackendMaker = std::function<std::unique_ptr<CameraRawBackend>()>;

// Installs (or, with an empty maker, removes) the maker of one kind; None has
// no maker.
void SetCameraRawBackendMaker(CameraRawKind kind, CameraRawBackendMaker maker);
// A new back end of the kind; null when none is installed.
std::unique_ptr<CameraRawBackend> MakeCameraRawBackend(CameraRawKind kind);
