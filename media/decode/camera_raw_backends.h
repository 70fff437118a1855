#pragma once
// Which camera-raw back end a movie path goes to, and where the decoder gets
// one. The SDK back ends install their makers at start-up; until one is
// installed its clips cannot be opened (ARRI files then go to FFmpeg).
#include <functional>
#include <memory>
#include <string_view>

#include "media/readers/camera_raw_backend.h"

enum class CameraRawKind { Red, BlackmagicRaw, Arri };

using CameraRawBackendMaker = std::function<std::unique_ptr<CameraRawBackend>()>;

// Installs (or, with an empty maker, removes) the maker of one kind.
void SetCameraRawBackendMaker(CameraRawKind kind, CameraRawBackendMaker maker);
// A new back end of the kind; null when none is installed.
std::unique_ptr<CameraRawBackend> MakeCameraRawBackend(CameraRawKind kind);

// The text after the path's last '.' is three characters: 'r' and 'd' in
// either case around the digit '3'.
bool IsRedClipPath(std::string_view path);
// The path ends in ".braw", any case.
bool IsBlackmagicRawPath(std::string_view path);
// The text after the path's last '.', lower-cased, is "mxf" or "ari".
bool IsArriCandidatePath(std::string_view path);
