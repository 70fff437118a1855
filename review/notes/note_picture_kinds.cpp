#include "review/notes/note_picture_kinds.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "foundation/text.h"
#include "model/playlist_item_note.h"

namespace {

constexpr uint32_t kIntMax = std::numeric_limits<int32_t>::max();

uint32_t Be16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }
uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint32_t Le16(const uint8_t* p) { return uint32_t{p[0]} | (uint32_t{p[1]} << 8); }
uint32_t Le24(const uint8_t* p) { return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16); }
uint32_t Le32(const uint8_t* p) { return Le24(p) | (uint32_t{p[3]} << 24); }

int32_t Capped(uint64_t value) { return static_cast<int32_t>(std::min<uint64_t>(value, kIntMax)); }

bool Set(PictureProbe& probe, int32_t kind, int64_t width, int64_t height) {
    probe = {kind, static_cast<int32_t>(std::clamp<int64_t>(width, 0, kIntMax)),
             static_cast<int32_t>(std::clamp<int64_t>(height, 0, kIntMax))};
    return true;
}

bool ProbePng(const uint8_t* d, size_t n, PictureProbe& probe) {
    static constexpr uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    if (n < 24 || std::memcmp(d, kSignature, 8) != 0 || std::memcmp(d + 12, "IHDR", 4) != 0) return false;
    return Set(probe, 1, Capped(Be32(d + 16)), Capped(Be32(d + 20)));
}

bool ProbeJpeg(const uint8_t* d, size_t n, PictureProbe& probe) {
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8 || d[2] != 0xFF) return false;
    size_t at = 2;
    while (at < n) {
        if (d[at] != 0xFF) return false;
        while (at < n && d[at] == 0xFF) ++at;
        if (at >= n) return false;
        const uint8_t marker = d[at++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD9 || marker == 0xDA) return false;
        if (at + 2 > n) return false;
        const uint32_t length = Be16(d + at);
        if (length < 2) return false;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || at + 7 > n) return false;
            return Set(probe, 2, Be16(d + at + 5), Be16(d + at + 3));
        }
        at += length;
        if (at + 2 > n) return false;
    }
    return false;
}

bool ProbeWebp(const uint8_t* d, size_t n, PictureProbe& probe) {
    if (n < 30 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WEBP", 4) != 0) return false;
    if (std::memcmp(d + 12, "VP8 ", 4) == 0) {
        if (d[23] != 0x9D || d[24] != 0x01 || d[25] != 0x2A) return false;
        return Set(probe, 3, Le16(d + 26) & 0x3FFF, Le16(d + 28) & 0x3FFF);
    }
    if (std::memcmp(d + 12, "VP8L", 4) == 0) {
        if (d[20] != 0x2F) return false;
        const uint32_t v = Le32(d + 21);
        return Set(probe, 3, (v & 0x3FFF) + 1, ((v >> 14) & 0x3FFF) + 1);
    }
    if (std::memcmp(d + 12, "VP8X", 4) == 0) return Set(probe, 3, int64_t{Le24(d + 24)} + 1, int64_t{Le24(d + 27)} + 1);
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
    out = std::string_view(reinterpret_cast<const char*>(d + start), at - start);
    ++at;
    return true;
}

bool ProbeExr(const uint8_t* d, size_t n, PictureProbe& probe) {
    if (n < 8 || d[0] != 0x76 || d[1] != 0x2F || d[2] != 0x31 || d[3] != 0x01) return false;
    size_t at = 8;
    for (int attribute = 0; attribute < 1024; ++attribute) {
        std::string_view name, type;
        if (!ReadName(d, n, at, name) || name.empty() || !ReadName(d, n, at, type)) return false;
        if (at + 4 > n) return false;
        const uint32_t size = Le32(d + at);
        at += 4;
        if (size > n - at) return false;
        if (name == "dataWindow" && type == "box2i" && size == 16) {
            const auto s32 = [&](size_t offset) {
                return static_cast<int64_t>(static_cast<int32_t>(Le32(d + at + offset)));
            };
            const int64_t width = s32(8) - s32(0) + 1, height = s32(12) - s32(4) + 1;
            return Set(probe, 4, width < 1 ? 0 : width, height < 1 ? 0 : height);
        }
        at += size;
    }
    return false;
}

bool ProbeTiff(const uint8_t* d, size_t n, PictureProbe& probe) {
    if (n < 8) return false;
    bool little;
    if (d[0] == 'I' && d[1] == 'I' && d[2] == 0x2A && d[3] == 0) little = true;
    else if (d[0] == 'M' && d[1] == 'M' && d[2] == 0 && d[3] == 0x2A)
        little = false;
    else
        return false;
    const auto u16 = [&](size_t at) { return little ? Le16(d + at) : Be16(d + at); };
    const auto u32 = [&](size_t at) { return little ? Le32(d + at) : Be32(d + at); };
    const uint64_t directory = u32(4);
    if (directory < 8 || directory + 2 > n) return false;
    const uint32_t entries = u16(directory);
    if (entries == 0) return false;
    uint64_t width = 0, height = 0;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint64_t entry = directory + 2 + uint64_t{i} * 12;
        if (entry + 12 > n) return false;
        const uint32_t tag = u16(entry), type = u16(entry + 2);
        if (tag != 256 && tag != 257) continue;
        uint64_t value;
        if (type == 3) value = u16(entry + 8);
        else if (type == 4)
            value = std::min<uint64_t>(u32(entry + 8), kIntMax);
        else
            return false;
        (tag == 256 ? width : height) = value;
    }
    if (width == 0 || height == 0) return false;
    return Set(probe, 5, static_cast<int64_t>(width), static_cast<int64_t>(height));
}

constexpr std::array<const char*, 6> kMimes = {"",           "image/png",   "image/jpeg",
                                               "image/webp", "image/x-exr", "image/tiff"};
constexpr std::array<const char*, 6> kExtensions = {"", ".png", ".jpg", ".webp", ".exr", ".tif"};

}  // namespace

bool NoteAttachmentMatchesBytes(const std::string& bytes, const NoteAttachment& attachment) {
    PictureProbe probe;
    if (!ProbeImageSize(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), probe)) return false;
    if (probe.kind == 0 || probe.kind != PictureKindOfMime(attachment.content_type)) return false;
    const auto size = static_cast<int64_t>(bytes.size());
    if (size < 1 || size > kMaxNotePictureBytes || size != attachment.bytes) return false;
    if (probe.width < 1 || probe.height < 1 || probe.width > kMaxNotePictureSide || probe.height > kMaxNotePictureSide)
        return false;
    return probe.width == attachment.width && probe.height == attachment.height;
}

bool ProbeImageSize(const uint8_t* data, size_t length, PictureProbe& probe) {
    probe = {};
    if (data == nullptr || length == 0) return false;
    if (ProbePng(data, length, probe) || ProbeJpeg(data, length, probe) || ProbeWebp(data, length, probe) ||
        ProbeExr(data, length, probe) || ProbeTiff(data, length, probe))
        return true;
    probe = {};
    return false;
}

const char* PictureKindMime(int32_t kind) { return kind >= 0 && kind <= 5 ? kMimes[kind] : ""; }
const char* PictureKindExtension(int32_t kind) { return kind >= 0 && kind <= 5 ? kExtensions[kind] : ""; }

int32_t PictureKindOfMime(std::string_view mime) {
    for (int32_t kind = 1; kind <= 5; ++kind)
        if (mime == kMimes[kind]) return kind;
    return 0;
}

std::string SanitizeUtf8Text(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const Utf8Character character = DecodeUtf8At(text, at);
        if (!character.well_formed) {
            clean += '_';
            ++at;
            continue;
        }
        const bool control = character.code_point < 0x20 || character.code_point == 0x7F;
        if (!control) clean.append(text.substr(at, character.length));
        at += character.length;
    }
    return clean;
}

std::string MakeNoteImageName(std::string_view name, int32_t kind) {
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    std::string clean = SanitizeUtf8Text(name);
    clean.resize(Utf8PrefixLength(clean, 128));
    return clean.empty() ? std::string("image") + PictureKindExtension(kind) : clean;
}

const char* AttachmentRefusalName(AttachmentRefusal refusal) {
    const auto code = static_cast<int32_t>(refusal);
    static constexpr std::array<const char*, 9> kNames = {"",          "unreadable",       "empty",
                                                          "too_large", "unsupported_type", "bad_dimensions",
                                                          "too_many",  "already_there",    "no_shot"};
    return code >= 1 && code <= 8 ? kNames[static_cast<size_t>(code)] : "";
}

const char* AttachmentRefusalMessage(AttachmentRefusal refusal) {
    const auto code = static_cast<int32_t>(refusal);
    static constexpr std::array<const char*, 9> kTexts = {"",
                                                          "The file could not be read.",
                                                          "The file is empty.",
                                                          "Images up to 16 MB only.",
                                                          "Only PNG, JPEG, WebP, EXR and TIFF images can be attached.",
                                                          "Images up to 8192 pixels a side only.",
                                                          "8 images per note at most.",
                                                          "This image is already on this note.",
                                                          "The shot of this note is no longer in the playlist."};
    return code >= 1 && code <= 8 ? kTexts[static_cast<size_t>(code)] : "";
}
