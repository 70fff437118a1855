#pragma once
// The module's side of the interface: OpenImageIO's types turned into the
// plain ones the player reads.
#include <OpenImageIO/imageio.h>

#include "media/readers/image_library.h"

OIIO::TypeDesc TypeOfKind(SampleKind kind);
SampleKind KindOfBaseType(OIIO::TypeDesc type);

// The header the player reads of one subimage's spec.
ImageHeader HeaderOfSpec(const OIIO::ImageSpec& spec);

std::unique_ptr<ImageReader> OpenImageReader(const std::string& path, std::string& error);
std::unique_ptr<ImageReader> OpenImageReaderOnBytes(const std::string& name, const void* bytes, std::size_t size,
                                                    std::string& error);
