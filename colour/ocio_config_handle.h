#pragma once
// The configuration in use, as the colour library sees it. Immutable and
// shared: a view build on another thread keeps working on the configuration
// it was given after the user chose another one. Only the files that talk to
// OpenColorIO include this header.
#include <OpenColorIO/OpenColorIO.h>

namespace OcioConfigLogic {
struct OcioConfigHandle {
    OCIO_NAMESPACE::ConstConfigRcPtr config;
};
}  // namespace OcioConfigLogic
