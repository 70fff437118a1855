#pragma once
// The pixel aspect ratio the viewer stretches the picture by, and the
// metadata of the frame on screen that it reads.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

// The viewer's pixel-aspect control: 0 auto, 1 square, 2 1.33, 3 1.5, 4 2.0,
// 5 custom. Process-wide; the viewer sets them, any thread reads them.
void SetPixelAspectMode(int32_t mode);
int32_t PixelAspectMode();
void SetCustomPixelAspect(float aspect);
float CustomPixelAspect();

// The metadata of the frame on screen: the decode and video threads replace it
// whole, readers look single keys up. Guarded by its own mutex.
void ReplaceCurrentFrameMetadata(std::map<std::string, std::string> metadata);
std::optional<std::string> CurrentFrameMetadataValue(const std::string& key);

// The pixel aspect for a picture of the given full-resolution size: the fixed
// modes give their value (1.33, 1.5 and 2.0 as floats, not 4/3); auto takes a
// positive number at the start of the current frame's "PixelAspectRatio",
// else 1.33 for 1440 x 1080, 2.0 for 2880 x 2160 (anamorphic HD and UHD) and
// 1.0 for any other size. A mode outside 0..5 gives 1.0.
float EffectivePixelAspect(float width, float height);
// Anamorphic HD and UHD pictures that carry no ratio of their own.
float PixelAspectGuessOfSize(long width, long height);

// The full-resolution size of the picture the viewer last showed on track A,
// noted as it draws, and the ratio in effect for it (what the toolbar's
// pixel aspect field shows). Any thread.
void NoteShownPictureSize(float width, float height);
float ShownPixelAspect();
// The size noted last (0 x 0 before any picture was shown).
void ShownPictureSize(float& width, float& height);

// The leading number of a text as the standard text-to-float reading takes it
// (leading white space skipped, trailing text ignored); nothing when there is
// none or it is not finite in float.
std::optional<float> LeadingFloatOf(const std::string& text);
