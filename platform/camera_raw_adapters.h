#pragma once
// Finding the camera-raw SDK adapters. A studio that has a vendor SDK puts
// the adapter library built against it into the program's own folder; it is
// loaded from there by absolute path only, never through the loader's search
// (which a planted library in the working folder or LD_LIBRARY_PATH could
// answer). Each adapter exports one C function that returns its SDK object,
// which lives until the process ends.
#include <string>

#include "platform/camera_raw_sdk.h"

inline constexpr const char* kR3dAdapterFile = "libdovrane_r3d_sdk.so";
inline constexpr const char* kBrawAdapterFile = "libdovrane_braw_sdk.so";
inline constexpr const char* kArriAdapterFile = "libdovrane_arri_sdk.so";

// The exported function of each adapter: `extern "C" void* <name>()`.
inline constexpr const char* kR3dAdapterEntry = "dovrane_r3d_sdk";
inline constexpr const char* kBrawAdapterEntry = "dovrane_braw_sdk";
inline constexpr const char* kArriAdapterEntry = "dovrane_arri_sdk";

// The adapter's absolute path in `folder`; empty when `folder` is not absolute.
std::string CameraRawAdapterPath(const std::string& folder, const std::string& file);

// The object the adapter at absolute `path` gives through `entry`; null (with
// `error`) when the path is not absolute, the library does not load or the
// function is missing.
void* LoadCameraRawAdapter(const std::string& path, const char* entry, std::string& error);

// The three SDKs from the program folder, each loaded at most once per
// process; null when the adapter is absent.
R3dSdk* ProgramFolderR3dSdk();
BrawSdk* ProgramFolderBrawSdk();
ArriSdk* ProgramFolderArriSdk();
