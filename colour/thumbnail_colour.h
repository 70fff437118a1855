#pragma once
// The CPU road of the viewer's colours: float RGBA pixels of a decoded frame
// through the same stages the viewer draws with (input conversion, grade,
// CDL, display conversion, channel view), into 8-bit RGBA: the "screenshot"
// command, thumbnails. The built-in sRGB curves come from tables
// (srgb_transfer_table.h), within a two-hundredth of a byte's step. Any thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <memory>

#include "colour/cube_lut.h"
#include "colour/ocio_display_stages.h"
#include "model/cdl_values.h"
#include "model/grading_params.h"

// A colour that is not a number becomes black and then one that is infinite
// white, so a damaged sample never spreads through the grade. Every CPU road
// (thumbnails, screenshots, exports) applies it before any colour stage.
void SanitizeVec3(float& r, float& g, float& b);

// 0 for NaN and values at or below 0, 255 at or above 1, else rounded.
uint8_t UnitFloatToByte(float value);

// How the viewer shows a track: its grade (input and display spaces, stages,
// channel view), its CDL, and the OpenColorIO view's twin when one is in
// force (its input stage, when it has one, and its output stage replace the
// built-in conversions).
struct ThumbnailColour {
    ColorTwinPtr twin;
    GradingParams grade;
    std::optional<CdlValues> cdl;
    // The viewer's .cube LUT after the built-in display conversion; a twin's
    // output stage holds the LUT of its view already, so with a twin it is unused.
    std::shared_ptr<const CubeLut> view_lut;
    bool fast_cdl = false;      // the table-based CDL, close enough for a small picture
    bool flatten_alpha = true;  // opaque, as the viewer shows it; else the picture's own alpha
    // With the picture's own alpha: the colours divided by it, as a file of
    // straight alpha (PNG) holds them, from the multiplied colours the image
    // library hands over; laid over black the file is the picture shown.
    bool straight_alpha = false;
};

// The colour of a picture written as it is stored: no conversion, no grade.
ThumbnailColour StoredPictureColour();

// Packed RGBA float pixels, in place, through the viewer's stages: input
// (the twin's, else the built-in one), grade, CDL, display (the twin's, else
// the built-in one and the view LUT). `byte_curves` reads the built-in sRGB
// curves from tables, for results that end as bytes. Channel view and alpha
// are left to the caller.
void GradePixelsAsViewer(float* rgba, std::size_t count, const ThumbnailColour& colour, bool byte_curves);

// The pixels (taken over) graded as the viewer shows them, then to bytes.
// Empty when the sizes do not match the pixels.
std::vector<uint8_t> ApplyThumbnailColour(std::vector<float> pixels, int32_t width, int32_t height,
                                          const ThumbnailColour& colour);
