#pragma once
// The player's description of itself and its machine, as the "system-info"
// automation command answers it: 24 labelled lines, every text cleaned of
// what could identify the user (paths keep only their last part; user, host
// and folder names become "<redacted>"; IPv4 addresses "<ip>").
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct LibraryPresence {
    bool present = false;
    std::string version;
};

struct AboutInfo {
    std::string product;
    std::string version;
    std::string commit;
    bool tree_modified = false;
    std::string build_date;
    std::string compiler;
    std::string os;
    std::string os_version;
    std::string gpu_vendor;
    std::string gpu_renderer;
    std::string gl_version;
    int64_t vram_mb = -1;
    std::string vram_source;
    bool vram_is_free = false;
    int32_t cpu_cores = 0;
    uint64_t ram_bytes = 0;
    std::string ffmpeg, libavcodec, libavformat, libavutil, ffmpeg_license;
    LibraryPresence ocio;
    std::string ocio_config;
    LibraryPresence kvor, openexr, openimageio, r3d_sdk, braw_sdk, arri_sdk;
    std::vector<std::string> redact_words;  // user, host and folder names
};

struct SystemInfoLine {
    std::string key;
    std::string label;
    std::string value;
};

std::string ShortenPaths(const std::string& text);
std::string RedactPersonalText(const std::string& text, const std::vector<std::string>& words);
// A value of the system information table: control characters become
// blanks, personal words, paths and addresses are masked, and an empty
// result reads "unknown".
std::string SystemInfoValue(const std::string& text, const std::vector<std::string>& redact_words);
std::vector<SystemInfoLine> SystemInfoLines(const AboutInfo& info);
std::string SystemInfoText(const AboutInfo& info);

// What the About window says of the picture's colour: track A's spaces by
// name and the view LUT's switch.
struct AboutColourState {
    std::string input_space_name;
    std::string display_space_name;
    bool view_lut_on = false;
    bool lut_loaded = false;
};
// Three lines: OpenColorIO with its configuration, track A's spaces and the
// view LUT's state.
std::vector<std::string> AboutColourLines(const AboutInfo& info, const AboutColourState& colour);
// Four lines of library versions: FFmpeg's libraries, the image readers, the
// picture codec and the camera SDKs.
std::vector<std::string> LibrarySummaryLines(const AboutInfo& info);
// The compact JSON answer of "system-info".
std::string SystemInfoAnswer(const AboutInfo& info);

// The facts this layer can read itself: OS, processors, memory and the words
// to redact (user name, host name, home and profile folder names).
void CollectMachineFacts(AboutInfo& info);

// The card's video memory from the OpenGL extension list (space-separated
// names): NVIDIA's dedicated memory when GL_NVX_gpu_memory_info is listed,
// else AMD's free texture memory when GL_ATI_meminfo is. `query_kib` asks
// the driver for one integer name and gives KiB, or a negative value when
// the driver refused it. Unknown (-1) when neither is listed or answers.
void NoteVideoMemory(const std::string& extensions, const std::function<int64_t(uint32_t name)>& query_kib,
                     AboutInfo& info);
