#pragma once
// The picture kinds a note may carry, each declared once with everything the
// program asks of a kind: how its first bytes read, its media type and file
// extension, what decodes it for the cards, whether it travels through the
// online review's relay and how the reports show it. Beside them the limits
// every taker of a note picture holds it to, and the digest that names a
// stored picture. Whatever takes in, keeps, sends or shows a note picture
// asks this table, so no two of them can disagree on a kind. Pure; any thread.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

inline constexpr int64_t kMaxNotePictureBytes = 16 * 1024 * 1024;
inline constexpr int32_t kMaxNotePictureSide = 8192;
inline constexpr size_t kMaxNotePictures = 8;
inline constexpr size_t kLongestNotePictureName = 128;

// What a picture's first bytes say: its kind (a row's `kind`, 0 when they
// start like none) and its pixel size, capped at the largest int32.
struct PictureProbe {
    int32_t kind = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const PictureProbe&) const = default;
};

// What turns a kind's bytes into pixels for the note cards and the viewer.
enum class NotePictureDecoder : uint8_t { kImageLibrary, kLibwebp };
// How a PDF report draws a kind: through the PDF library's PNG or JPEG
// loader, or not at all (the picture is named "(not shown in a PDF)").
enum class NotePdfImage : uint8_t { kNotShown, kPng, kJpeg };

struct NotePictureKind {
    int32_t kind;  // the number a probe reports and the picture decoder takes
    std::string_view name;
    std::string_view mime;       // the note's "content_type"
    std::string_view extension;  // of the stored file and of a name made for it
    // Another extension a file of this kind goes by, empty when none; the
    // reports read a picture's kind from its file name.
    std::string_view other_extension;
    // True when the bytes start like this kind (its magic bytes), with its
    // width and height read from the header.
    bool (*starts_like)(const uint8_t* data, size_t length, int64_t& width, int64_t& height);
    NotePictureDecoder decoder;
    std::string_view library_reader;  // the image library's reader of it; empty for libwebp
    bool scene_linear;                // its values are linear light, sRGB-encoded for the screen
    bool travels_relay;               // uploaded to and fetched from the online review's relay
    bool shown_in_html;               // an image in an HTML report, else a link to the file
    NotePdfImage pdf;
};

std::span<const NotePictureKind> NotePictureKinds();
// The row of a kind number, of an exact (case-sensitive) media type, and of
// a file name's extension after its last "." in any case; null for none.
const NotePictureKind* NotePictureKindOf(int32_t kind);
const NotePictureKind* NotePictureKindOfMime(std::string_view mime);
const NotePictureKind* NotePictureKindOfFileName(std::string_view name);

// Reads the kind and pixel size from the picture's first bytes; false (and a
// zero probe) when they start like no kind of the table.
bool ProbeImageSize(const uint8_t* data, size_t length, PictureProbe& probe);

const char* PictureKindMime(int32_t kind);       // "" for a number of no kind
const char* PictureKindExtension(int32_t kind);  // ".png" ...; "" for a number of no kind
int32_t PictureKindFromMime(std::string_view mime);

// 1 to kMaxNotePictureSide pixels.
bool NotePictureSideFits(int64_t side);

// True for a stored picture's digest: exactly 64 lower-case hex digits, so
// it can name a file and never a path.
bool IsAttachmentDigest(std::string_view sha256);
