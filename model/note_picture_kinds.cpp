/*
 * Recognises a picture's kind from its leading bytes, reads its size from the header without
 * decoding pixels, and answers lookups by number, media type and file name. All of this rests on
 * the one table kKinds: ProbeImageSize runs the probes in table order and takes the first that
 * accepts, and the lookups scan the same rows. The probes check offsets against the data length
 * before they read, so cut-off input ends in false. Returned rows and texts live in that constant
 * table and need no freeing.
 */
#include "model/note_picture_kinds.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

constexpr uint32_t kIntMax = std::numeric_limits<int32_t>::max();

uint32_t Be16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }
uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint32_t Le16(const uint8_t* p) { return uint32_t{p[0]} | (uint32_t{p[1]} << 8); }
uint32_t Le24(const uint8_t* p) { return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16); }
uint32_t Le32(const uint8_t* p) { return Le24(p) | (uint32_t{p[3]} << 24); }

// Keeps a 32-bit size within int32_t: 0xFFFFFFFF becomes 2147483647, still far too large, instead
// of a negative number.
int64_t Capped(uint64_t value) { return static_cast<int64_t>(std::min<uint64_t>(value, kIntMax)); }

// Lets a probe store its result and accept in one return. A side of 0 passes too: the kind is then
// known although the size is of no use.
bool Sides(int64_t& width, int64_t& height, int64_t w, int64_t h) {
    width = w;
    height = h;
    return true;
}

bool ProbePng(const uint8_t* d, size_t n, int64_t& width, int64_t& height) {
    static constexpr uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    // 24 bytes cover the signature (8), the chunk length (4), "IHDR" (4), the width (4) and the
    // height (4).
    if (n < 24 || std::memcmp(d, kSignature, 8) != 0 || std::memcmp(d + 12, "IHDR", 4) != 0) return false;
    return Sides(width, height, Capped(Be32(d + 16)), Capped(Be32(d + 20)));
}

// Steps from marker segment to marker segment until a frame header gives the size.
bool ProbeJpeg(const uint8_t* d, size_t n, int64_t& width, int64_t& height) {
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8 || d[2] != 0xFF) return false;
    size_t at = 2;
    while (at < n) {
        // A marker may be preceded by any number of 0xFF fill bytes, so the next loop skips them
        // all.
        if (d[at] != 0xFF) return false;
        while (at < n && d[at] == 0xFF) ++at;
        if (at >= n) return false;
        const uint8_t marker = d[at++];
        // These markers stand alone, with no length after them; reading one would throw the walk
        // off.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        // The image ends or its coded data starts here, and no frame header has come before.
        if (marker == 0xD9 || marker == 0xDA) return false;
        if (at + 2 > n) return false;
        const uint32_t length = Be16(d + at);
        if (length < 2) return false;
        // C4, C8 and CC lie within the range but are no frame headers: Huffman tables, a reserved
        // code and arithmetic coding conditions.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || at + 7 > n) return false;
            // After the length (2 bytes) and the precision (1) comes the height at 3, then the
            // width at 5.
            return Sides(width, height, Be16(d + at + 5), Be16(d + at + 3));
        }
        // The length counts its own two bytes: with `at` at 4 and a length of 16, the next marker
        // is at 20. The test for less than 2 above keeps the walk moving forward.
        at += length;
        if (at + 2 > n) return false;
    }
    return false;
}

bool ProbeWebp(const uint8_t* d, size_t n, int64_t& width, int64_t& height) {
    if (n < 30 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WEBP", 4) != 0) return false;
    if (std::memcmp(d + 12, "VP8 ", 4) == 0) {
        if (d[23] != 0x9D || d[24] != 0x01 || d[25] != 0x2A) return false;
        // Lossy form: the low 14 bits are the side, the upper two a scaling hint that is masked
        // off.
        return Sides(width, height, Le16(d + 26) & 0x3FFF, Le16(d + 28) & 0x3FFF);
    }
    if (std::memcmp(d + 12, "VP8L", 4) == 0) {
        if (d[20] != 0x2F) return false;
        // Lossless form: two 14-bit fields packed in one number, each one less than the side, so
        // 639 means 640.
        const uint32_t v = Le32(d + 21);
        return Sides(width, height, (v & 0x3FFF) + 1, ((v >> 14) & 0x3FFF) + 1);
    }
    // Extended form: the canvas sides, again less one, in 24 bits each. The second ends at byte
    // 29, which is why 30 bytes are asked for at the top.
    if (std::memcmp(d + 12, "VP8X", 4) == 0)
        return Sides(width, height, int64_t{Le24(d + 24)} + 1, int64_t{Le24(d + 27)} + 1);
    return false;
}

// A zero-ended text of at most 256 bytes at `at`; false when it runs past the data.
bool ReadName(const uint8_t* d, size_t n, size_t& at, std::string_view& out) {
    const size_t start = at;
    while (at < n && d[at] != 0) {
        if (at - start >= 256) return false;
        ++at;
    }
    if (at >= n) return false;
    // The view points into the caller's data; `at` then moves past the zero to whatever follows
    // the name.
    out = std::string_view(reinterpret_cast<const char*>(d + start), at - start);
    ++at;
    return true;
}

bool ProbeExr(const uint8_t* d, size_t n, int64_t& width, int64_t& height) {
    if (n < 8 || d[0] != 0x76 || d[1] != 0x2F || d[2] != 0x31 || d[3] != 0x01) return false;
    size_t at = 8;
    // The header is a run of attributes: name, type, value size, value. The limit bounds the work
    // on long input, and an empty name marks the header's end, so no window was found.
    for (int attribute = 0; attribute < 1024; ++attribute) {
        std::string_view name, type;
        if (!ReadName(d, n, at, name) || name.empty() || !ReadName(d, n, at, type)) return false;
        if (at + 4 > n) return false;
        const uint32_t size = Le32(d + at);
        at += 4;
        // Compared with what is left rather than by adding to `at`, so a huge size cannot wrap
        // round.
        if (size > n - at) return false;
        if (name == "dataWindow" && type == "box2i" && size == 16) {
            const auto s32 = [&](size_t offset) {
                return static_cast<int64_t>(static_cast<int32_t>(Le32(d + at + offset)));
            };
            // The window is stored as x min, y min, x max, y max, both ends included, and may
            // start below 0: -10 to 1929 is 1940 wide. 64-bit arithmetic holds even the widest
            // span, and an inverted window gives 0.
            const int64_t w = s32(8) - s32(0) + 1, h = s32(12) - s32(4) + 1;
            return Sides(width, height, w < 1 ? 0 : w, h < 1 ? 0 : h);
        }
        at += size;
    }
    return false;
}

bool ProbeTiff(const uint8_t* d, size_t n, int64_t& width, int64_t& height) {
    if (n < 8) return false;
    bool little;
    // The first two letters set the byte order for all later numbers, the 42 after them included.
    // BigTIFF has 43 there and is not recognised.
    if (d[0] == 'I' && d[1] == 'I' && d[2] == 0x2A && d[3] == 0) little = true;
    else if (d[0] == 'M' && d[1] == 'M' && d[2] == 0 && d[3] == 0x2A)
        little = false;
    else
        return false;
    const auto u16 = [&](size_t at) { return little ? Le16(d + at) : Be16(d + at); };
    const auto u32 = [&](size_t at) { return little ? Le32(d + at) : Be32(d + at); };
    // Held in 64 bits so that adding to an offset near the 32-bit limit does not wrap. Only the
    // first directory is read.
    const uint64_t directory = u32(4);
    if (directory < 8 || directory + 2 > n) return false;
    const uint32_t entries = u16(directory);
    if (entries == 0) return false;
    uint64_t w = 0, h = 0;
    for (uint32_t i = 0; i < entries; ++i) {
        // Entries are 12 bytes each after a 2-byte count: with the directory at 8, entry 2 starts
        // at 8 + 2 + 24 = 34.
        const uint64_t entry = directory + 2 + uint64_t{i} * 12;
        if (entry + 12 > n) return false;
        const uint32_t tag = u16(entry), type = u16(entry + 2);
        // Tag 256 is the width and 257 the height.
        if (tag != 256 && tag != 257) continue;
        uint64_t value;
        // A 16-bit value fills the first two bytes of the 4-byte field in either byte order, so a
        // 32-bit read would be wrong for big-endian data.
        if (type == 3) value = u16(entry + 8);
        else if (type == 4)
            value = std::min<uint64_t>(u32(entry + 8), kIntMax);
        else
            return false;
        (tag == 256 ? w : h) = value;
    }
    if (w == 0 || h == 0) return false;
    return Sides(width, height, static_cast<int64_t>(w), static_cast<int64_t>(h));
}

// `kind` must be unique and not 0, which PictureKindFromMime returns for no match. `mime` and
// `extension` have to be zero-terminated literals, because their data() is handed out as a C
// string.
constexpr NotePictureKind kKinds[] = {
    {.kind = 1,
     .name = "PNG",
     .mime = "image/png",
     .extension = ".png",
     .other_extension = "",
     .starts_like = ProbePng,
     .decoder = NotePictureDecoder::kImageLibrary,
     .library_reader = "png",
     .scene_linear = false,
     .travels_relay = true,
     .shown_in_html = true,
     .pdf = NotePdfImage::kPng},
    {.kind = 2,
     .name = "JPEG",
     .mime = "image/jpeg",
     .extension = ".jpg",
     .other_extension = ".jpeg",
     .starts_like = ProbeJpeg,
     .decoder = NotePictureDecoder::kImageLibrary,
     .library_reader = "jpeg",
     .scene_linear = false,
     .travels_relay = true,
     .shown_in_html = true,
     .pdf = NotePdfImage::kJpeg},
    {.kind = 3,
     .name = "WebP",
     .mime = "image/webp",
     .extension = ".webp",
     .other_extension = "",
     .starts_like = ProbeWebp,
     .decoder = NotePictureDecoder::kLibwebp,
     .library_reader = "",
     .scene_linear = false,
     .travels_relay = true,
     .shown_in_html = true,
     .pdf = NotePdfImage::kNotShown},
    {.kind = 4,
     .name = "OpenEXR",
     .mime = "image/x-exr",
     .extension = ".exr",
     .other_extension = "",
     .starts_like = ProbeExr,
     .decoder = NotePictureDecoder::kImageLibrary,
     .library_reader = "openexr",
     .scene_linear = true,
     .travels_relay = false,
     .shown_in_html = false,
     .pdf = NotePdfImage::kNotShown},
    {.kind = 5,
     .name = "TIFF",
     .mime = "image/tiff",
     .extension = ".tif",
     .other_extension = ".tiff",
     .starts_like = ProbeTiff,
     .decoder = NotePictureDecoder::kImageLibrary,
     .library_reader = "tiff",
     .scene_linear = false,
     .travels_relay = false,
     .shown_in_html = false,
     .pdf = NotePdfImage::kNotShown},
};

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Folds ASCII letters alone, so the result does not depend on the locale.
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

}  // namespace

std::span<const NotePictureKind> NotePictureKinds() { return kKinds; }

const NotePictureKind* NotePictureKindOf(int32_t kind) {
    for (const NotePictureKind& row : NotePictureKinds())
        if (row.kind == kind) return &row;
    return nullptr;
}

// An exact comparison, so "image/PNG" finds nothing; file extensions, by contrast, match in either
// case.
const NotePictureKind* NotePictureKindOfMime(std::string_view mime) {
    for (const NotePictureKind& row : NotePictureKinds())
        if (row.mime == mime) return &row;
    return nullptr;
}

const NotePictureKind* NotePictureKindOfFileName(std::string_view name) {
    // The last dot counts: "shot.v2.JPEG" gives ".JPEG", which matches the JPEG row's second
    // extension.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return nullptr;
    const std::string_view extension = name.substr(dot);
    for (const NotePictureKind& row : NotePictureKinds())
        if (SameLetters(extension, row.extension) ||
            (!row.other_extension.empty() && SameLetters(extension, row.other_extension)))
            return &row;
    return nullptr;
}

// True means the kind was recognised, not that the size is acceptable; a side may be 0 or above
// the limit that NotePictureSideFits tests. On false `probe` is all defaults, whatever it held
// before.
bool ProbeImageSize(const uint8_t* data, size_t length, PictureProbe& probe) {
    probe = {};
    if (data == nullptr || length == 0) return false;
    for (const NotePictureKind& row : NotePictureKinds()) {
        int64_t width = 0, height = 0;
        if (!row.starts_like(data, length, width, height)) continue;
        // Clamped before the narrowing cast, since an EXR window can span up to 4294967296.
        probe = {row.kind, static_cast<int32_t>(std::clamp<int64_t>(width, 0, kIntMax)),
                 static_cast<int32_t>(std::clamp<int64_t>(height, 0, kIntMax))};
        return true;
    }
    return false;
}

const char* PictureKindMime(int32_t kind) {
    const NotePictureKind* row = NotePictureKindOf(kind);
    return row != nullptr ? row->mime.data() : "";
}

const char* PictureKindExtension(int32_t kind) {
    const NotePictureKind* row = NotePictureKindOf(kind);
    return row != nullptr ? row->extension.data() : "";
}

int32_t PictureKindFromMime(std::string_view mime) {
    const NotePictureKind* row = NotePictureKindOfMime(mime);
    return row != nullptr ? row->kind : 0;
}

// Takes 64 bits so that a large side can be tested before it is narrowed.
bool NotePictureSideFits(int64_t side) { return side >= 1 && side <= kMaxNotePictureSide; }

// Upper-case digits are refused, so a digest has one spelling and equal pictures compare equal as
// text.
bool IsAttachmentDigest(std::string_view sha256) {
    return sha256.size() == 64 && std::all_of(sha256.begin(), sha256.end(),
                                              [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}
