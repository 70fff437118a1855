/*
 * Turns an AboutInfo into readable, redacted text and JSON. CollectMachineFacts and
 * NoteVideoMemory fill in part of the struct; they have to run before the text is built, because
 * the first also supplies the words to redact. SystemInfoLines then makes the table of key, label
 * and value, and the plain text, the JSON answer and the summaries for the About window all draw
 * on it. Most values pass through RedactPersonalText, while library versions take a path of their
 * own.
 */
#include "maintenance/system_info.h"

#include "foundation/profile_folder.h"
#include "foundation/command_answer.h"
#include "foundation/redaction.h"
#include "foundation/text.h"
#include "platform/user_name.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// ASCII only. An underscore or a byte of a non-ASCII letter counts as a word boundary, so with the
// word "bob" the text "bob_pc" becomes "<redacted>_pc".
bool IsWordByte(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A space is left out on purpose of this list's effect: folder and file names may contain spaces,
// so a path runs on over them until one of these characters or the end of the text.
bool IsPathEnd(char c) {
    return c == '"' || c == '\'' || c == '(' || c == ')' || c == '<' || c == '>' || c == '|' || c == ';' || c == ',' ||
           c == '\r' || c == '\n' || c == '\t';
}

// Replaces whole words, ignoring case: for "ann", "Ann's" becomes "<redacted>'s" while "Annex"
// stays. The word must not be empty, since an empty match would not move p forward;
// RedactPersonalText passes words of two bytes or more.
std::string ReplaceWord(const std::string& text, const std::string& word) {
    std::string out;
    for (std::size_t p = 0; p < text.size();) {
        const bool fits = p + word.size() <= text.size();
        // The bounds test comes first and short-circuits the rest, so the byte after the candidate
        // is read only when it exists.
        bool match = fits && (p == 0 || !IsWordByte(text[p - 1])) &&
                     (p + word.size() == text.size() || !IsWordByte(text[p + word.size()]));
        for (std::size_t i = 0; match && i < word.size(); ++i)
            match = std::tolower(static_cast<unsigned char>(text[p + i])) ==
                    std::tolower(static_cast<unsigned char>(word[i]));
        if (match) {
            out += "<redacted>";
            p += word.size();
        } else {
            out += text[p++];
        }
    }
    return out;
}

// Four dot-separated groups of 1-3 digits, each at most 255, not inside a
// longer dotted number.
std::string MaskIpv4Addresses(const std::string& text) {
    std::string out;
    for (std::size_t p = 0; p < text.size();) {
        // A start right after a digit or a dot is rejected. Without this, "1.2.3.4.5" would fail
        // at its first digit but be masked from the "2" on.
        const bool boundary = p == 0 || (!std::isdigit(static_cast<unsigned char>(text[p - 1])) && text[p - 1] != '.');
        std::size_t q = p;
        int groups = 0;
        bool ok = boundary;
        while (ok && groups < 4) {
            std::size_t digits = 0;
            int value = 0;
            // Up to four digits are read so that a four-digit group is seen and fails, rather than
            // being cut after three. This also keeps value at 9999 or less, far from overflow.
            while (q < text.size() && std::isdigit(static_cast<unsigned char>(text[q])) && digits < 4) {
                value = value * 10 + (text[q] - '0');
                ++q;
                ++digits;
            }
            ok = digits >= 1 && digits <= 3 && value <= 255;
            if (!ok) break;
            ++groups;
            if (groups < 4) {
                ok = q < text.size() && text[q] == '.';
                ++q;
            }
        }
        ok = ok && groups == 4 &&
             (q == text.size() || (text[q] != '.' && !std::isdigit(static_cast<unsigned char>(text[q]))));
        if (ok) {
            out += "<ip>";
            p = q;
        } else {
            out += text[p++];
        }
    }
    return out;
}

std::string OrUnknown(const std::string& text) {
    const std::string trimmed = TrimSpaces(text);
    return trimmed.empty() ? "unknown" : trimmed;
}

std::string PresenceText(const LibraryPresence& library) {
    if (!library.present) return "absent";
    const std::string version = TrimSpaces(library.version);
    return version.empty() ? "present, version unknown" : version;
}

std::string CompiledInText(const LibraryPresence& library) {
    if (!library.present) return "not compiled in";
    const std::string version = TrimSpaces(library.version);
    return version.empty() ? "compiled in" : "compiled in, format " + version;
}

// Without a commit the modified flag is dropped, so the result is "unknown" and not "unknown
// (modified)". SystemInfoAnswer applies the same rule to its tree_modified field.
std::string CommitText(const std::string& commit, bool modified) {
    const std::string trimmed = TrimSpaces(commit);
    if (trimmed.empty()) return "unknown";
    return modified ? trimmed + " (modified)" : trimmed;
}

// Only a negative amount means unknown; 0 prints as "0 MB". With 8192, "GL_ATI_meminfo" and free
// set, the text is "8192 MB free (GL_ATI_meminfo)".
std::string VramText(int64_t mb, const std::string& source, bool free) {
    if (mb < 0) return "unknown";
    std::string text = std::to_string(mb) + " MB";
    if (free) text += " free";
    if (!source.empty()) text += " (" + source + ")";
    return text;
}

std::string ProductOf(const AboutInfo& info) {
    const std::string product = RedactPersonalText(info.product, info.redact_words);
    return product.empty() ? "Dovrane Review" : product;
}

}  // namespace

// Keeps only what follows the last slash or backslash of each path. "/home/ann/clip.mov" becomes
// "clip.mov"; "/home/ann/" has nothing after its last slash and becomes "<path>".
std::string ShortenPaths(const std::string& text) {
    std::string out;
    for (std::size_t p = 0; p < text.size();) {
        if (!PathStartsAt(text, p)) {
            out += text[p++];
            continue;
        }
        std::size_t end = p;
        while (end < text.size() && !IsPathEnd(text[end])) ++end;
        const std::string path = text.substr(p, end - p);
        const std::size_t cut = path.find_last_of("/\\");
        const std::string name = TrimSpaces(cut == std::string::npos ? path : path.substr(cut + 1));
        out += name.empty() ? "<path>" : name;
        // Since spaces belong to the path, the one before a following bracket was trimmed with the
        // name. Putting one back keeps "/a/b.mov (x)" as "b.mov (x)" and not "b.mov(x)".
        if (!path.empty() && IsBlank(path.back())) out += ' ';
        p = end;
    }
    return out;
}

std::string RedactPersonalText(const std::string& text, const std::vector<std::string>& words) {
    std::string clean = SanitizeUtf8(text);
    // Newlines become blanks as well, so a value cannot spread over several lines of the table.
    for (char& c : clean)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    // Paths go before words, because "<redacted>" contains characters that end a path: replacing a
    // user name first would split "/home/ann/x.mov" in the middle.
    clean = ShortenPaths(clean);
    std::vector<std::string> prepared;
    for (const std::string& word : words) {
        std::string trimmed = TrimSpaces(SanitizeUtf8(word));
        // A one-byte word would blank out every lone letter or digit equal to it. Empty words,
        // such as a name that could not be found, are dropped here too.
        if (trimmed.size() >= 2) prepared.push_back(std::move(trimmed));
    }
    // Longest first, so that a name containing another goes as a whole. With "ann" and
    // "ann-laptop" the other order would leave "<redacted>-laptop".
    std::sort(prepared.begin(), prepared.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    for (const std::string& word : prepared) clean = ReplaceWord(clean, word);
    return TrimSpaces(MaskIpv4Addresses(clean));
}

std::string SystemInfoValue(const std::string& text, const std::vector<std::string>& redact_words) {
    return OrUnknown(RedactPersonalText(text, redact_words));
}

// The keys are also the JSON field names and what ValueOf and JoinedItems look up. After a renamed
// key, ValueOf would answer "unknown" and JoinedItems would leave the item out, both without an
// error.
std::vector<SystemInfoLine> SystemInfoLines(const AboutInfo& info) {
    const auto r = [&info](const std::string& text) { return SystemInfoValue(text, info.redact_words); };
    // A library's version is the library's own text, never the user's, and
    // four-part ones ("2.4.7.1") would read as an address to the redaction.
    const auto library = [](const std::string& text) { return OrUnknown(SanitizeUtf8(text)); };
    // The buffer keeps "unknown" when the size is 0. The divisor is 2 to the power of 30, so
    // 17179869184 bytes read "16.0 GB".
    char ram[32] = "unknown";
    if (info.ram_bytes != 0)
        std::snprintf(ram, sizeof(ram), "%.1f GB", static_cast<double>(info.ram_bytes) / 1073741824.0);
    return {
        {"commit", "Commit", r(CommitText(info.commit, info.tree_modified))},
        {"build_date", "Build date", r(info.build_date)},
        {"compiler", "Compiler", r(info.compiler)},
        {"os", "OS", r(info.os)},
        {"os_version", "OS version", r(info.os_version)},
        {"gpu_vendor", "GPU vendor", r(info.gpu_vendor)},
        {"gpu_renderer", "GPU renderer", r(info.gpu_renderer)},
        {"gl_version", "OpenGL version", r(info.gl_version)},
        {"vram", "VRAM", r(VramText(info.vram_mb, info.vram_source, info.vram_is_free))},
        {"cpu_cores", "CPU cores (logical)", info.cpu_cores < 1 ? "unknown" : std::to_string(info.cpu_cores)},
        {"ram", "RAM (physical)", ram},
        {"ffmpeg", "FFmpeg", r(info.ffmpeg)},
        {"libavcodec", "libavcodec", r(info.libavcodec)},
        {"libavformat", "libavformat", r(info.libavformat)},
        {"libavutil", "libavutil", r(info.libavutil)},
        {"ffmpeg_license", "FFmpeg license", r(info.ffmpeg_license)},
        {"ocio", "OCIO", library(PresenceText(info.ocio))},
        {"ocio_config", "OCIO config", r(info.ocio_config)},
        {"kvor", "KVOR", library(CompiledInText(info.kvor))},
        {"openexr", "OpenEXR", library(PresenceText(info.openexr))},
        {"openimageio", "OpenImageIO", library(PresenceText(info.openimageio))},
        {"r3d_sdk", "R3D SDK", library(PresenceText(info.r3d_sdk))},
        {"braw_sdk", "BRAW SDK", library(PresenceText(info.braw_sdk))},
        {"arri_sdk", "ARRI SDK", library(PresenceText(info.arri_sdk))},
    };
}

std::string SystemInfoText(const AboutInfo& info) {
    std::string text = ProductOf(info) + " " + OrUnknown(RedactPersonalText(info.version, info.redact_words)) + "\n";
    for (const SystemInfoLine& line : SystemInfoLines(info)) text += line.label + ": " + line.value + "\n";
    return text;
}

namespace {

// The lines' "label value" items of the keys given, joined by ", ".
std::string JoinedItems(const std::vector<SystemInfoLine>& lines, std::initializer_list<const char*> keys) {
    std::string text;
    for (const SystemInfoLine& line : lines)
        for (const char* key : keys)
            if (line.key == key) text += (text.empty() ? "" : ", ") + line.label + " " + line.value;
    return text;
}

std::string ValueOf(const std::vector<SystemInfoLine>& lines, const char* key) {
    for (const SystemInfoLine& line : lines)
        if (line.key == key) return line.value;
    return "unknown";
}

}  // namespace

// The switch and the loaded state are independent, so the last line can read "on, no LUT loaded".
std::vector<std::string> AboutColourLines(const AboutInfo& info, const AboutColourState& colour) {
    const std::vector<SystemInfoLine> lines = SystemInfoLines(info);
    return {
        "OCIO: " + ValueOf(lines, "ocio") + ", config: " + ValueOf(lines, "ocio_config"),
        "Track A: input " + OrUnknown(colour.input_space_name) + ", display " + OrUnknown(colour.display_space_name),
        std::string("Display Transform (View LUT): ") + (colour.view_lut_on ? "on" : "off") +
            (colour.lut_loaded ? "" : ", no LUT loaded")};
}

std::vector<std::string> LibrarySummaryLines(const AboutInfo& info) {
    const std::vector<SystemInfoLine> lines = SystemInfoLines(info);
    return {"FFmpeg: " + JoinedItems(lines, {"libavcodec", "libavformat", "libavutil"}),
            JoinedItems(lines, {"openexr", "openimageio"}), "KVOR: " + ValueOf(lines, "kvor"),
            JoinedItems(lines, {"r3d_sdk", "braw_sdk", "arri_sdk"})};
}

// Table values are added as flat fields beside the raw ones, so a new table key must differ from
// "product", "version", "text" and the other names set here, or it would overwrite them. Numbers
// appear twice, raw and as text: ram_bytes is 0 when unknown, while "ram" then says "unknown".
std::string SystemInfoAnswer(const AboutInfo& info) {
    nlohmann::json answer = {{"product", ProductOf(info)},
                             {"version", OrUnknown(RedactPersonalText(info.version, info.redact_words))},
                             {"tree_modified", !TrimSpaces(info.commit).empty() && info.tree_modified},
                             {"ram_bytes", info.ram_bytes},
                             {"text", SystemInfoText(info)}};
    // Unknown memory is sent as null, which keeps the internal -1 out of the answer.
    answer["vram_mb"] = info.vram_mb < 0 ? nlohmann::json(nullptr) : nlohmann::json(info.vram_mb);
    for (const SystemInfoLine& line : SystemInfoLines(info)) answer[line.key] = line.value;
    return CommandOk("system-info", answer);
}

// Each fact that cannot be read leaves its field as it was, except cpu_cores, which takes the -1
// of a failed sysconf and is then shown as "unknown". Redaction words are appended to those
// already in the list.
void CollectMachineFacts(AboutInfo& info) {
    utsname names{};
    if (::uname(&names) == 0) {
        info.os = names.sysname;
        info.os_version = names.release;
        info.redact_words.push_back(names.nodename);
    }
    info.cpu_cores = static_cast<int32_t>(::sysconf(_SC_NPROCESSORS_ONLN));
    const long pages = ::sysconf(_SC_PHYS_PAGES), page = ::sysconf(_SC_PAGE_SIZE);
    // Both factors are widened before multiplying, so the product does not overflow where long has
    // 32 bits. 4194304 pages of 4096 bytes give 17179869184.
    if (pages > 0 && page > 0) info.ram_bytes = static_cast<uint64_t>(pages) * static_cast<uint64_t>(page);
    info.redact_words.push_back(OsUserName());
    if (const char* home = std::getenv("HOME"))
        info.redact_words.push_back(std::filesystem::path(home).filename().string());
    std::string profile, error;
    if (FindProfileFolder(profile, error))
        info.redact_words.push_back(std::filesystem::path(profile).filename().string());
}

namespace {

// Looks for the whole name between spaces or text ends. A hit inside a longer name, such as
// "GL_ATI_meminfo" in "GL_ATI_meminfo_x", is passed over and the search goes on one byte later.
bool ListsExtension(const std::string& extensions, const std::string& name) {
    for (std::size_t at = extensions.find(name); at != std::string::npos; at = extensions.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        if ((at == 0 || extensions[at - 1] == ' ') && (end == extensions.size() || extensions[end] == ' ')) return true;
    }
    return false;
}

}  // namespace

// Writes to info only after a usable answer, so otherwise the earlier values stay, by default -1
// for unknown.
void NoteVideoMemory(const std::string& extensions, const std::function<int64_t(uint32_t name)>& query_kib,
                     AboutInfo& info) {
    constexpr uint32_t kNvxDedicatedKib = 0x9047;    // GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX
    constexpr uint32_t kAtiFreeTextureKib = 0x87FC;  // GL_TEXTURE_FREE_MEMORY_ATI
    const struct {
        const char* extension;
        uint32_t name;
        bool free;
    } sources[] = {{"GL_NVX_gpu_memory_info", kNvxDedicatedKib, false}, {"GL_ATI_meminfo", kAtiFreeTextureKib, true}};
    // The order is the preference: total dedicated memory before the free amount. A name is asked
    // for only when its extension is listed, as OpenGL raises an error for names it does not know.
    for (const auto& source : sources) {
        if (!ListsExtension(extensions, source.extension)) continue;
        // The first source listed decides, even when its answer is no use.
        const int64_t kib = query_kib(source.name);
        if (kib <= 0) return;
        // Whole megabytes, rounded down: 8388608 KiB give 8192, and less than 1024 KiB give 0.
        info.vram_mb = kib / 1024;
        info.vram_source = source.extension;
        info.vram_is_free = source.free;
        return;
    }
}
