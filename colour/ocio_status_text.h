#pragma once
// The colour configuration's state in words: the status line's first part
// and the system information's line. Pure; main thread in practice.
#include <string>

#include "colour/ocio_config_loader.h"

// "OCIO: loading a.ocio...", "OCIO: a.ocio (counts) -- b.ocio not loaded",
// "OCIO: b.ocio not loaded -- built-in colors", or empty.
std::string OcioConfigStatusText(const OcioConfigState& state);

// The configuration in use with its counts, or "none (built-in color pipeline)",
// then the load under way or the last failure.
std::string OcioConfigSystemInfo(const OcioConfigState& state);

// The library's version, as it reports it.
std::string OcioVersionText();
