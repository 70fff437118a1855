/*
 * Opens movie files through FFmpeg, and gives decoders their error texts and a way to print a
 * line. The path is checked on the file system first, and FFmpeg is then held to its file
 * protocol.
 */
#include "media/decode/media_container.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

bool OpenMediaContainer(const std::string& path, AVFormatContext** context, std::string& error) {
    *context = nullptr;
    // With an error code the lookup reports failure here instead of throwing. It follows symbolic
    // links, so a link to a regular file passes.
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::status(path, code);
    if (code || !std::filesystem::exists(status)) {
        error = "the file does not exist or cannot be read";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "it is not a regular file; folders, devices and pipes are never opened as movies";
        return false;
    }
    AVDictionary* options = nullptr;
    // Also stops a container that refers to other resources from opening them over a network
    // protocol.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // The explicit protocol keeps a name such as "a:b.mov" a file name.
    const std::string url = "file:" + path;
    const int result = avformat_open_input(context, url.c_str(), nullptr, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed on success and
    // failure alike.
    av_dict_free(&options);
    if (result < 0) {
        *context = nullptr;
        error = FFmpegErrorText(result);
        return false;
    }
    return true;
}

std::string FFmpegErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    if (av_strerror(code, text, sizeof(text)) < 0) return "FFmpeg error " + std::to_string(code);
    return text;
}

void WriteDecoderLine(const std::string& line) {
    // The newline is joined on first so that the line goes out in one write, and other threads'
    // output cannot land inside it.
    const std::string whole = line + "\n";
    std::fwrite(whole.data(), 1, whole.size(), stdout);
    std::fflush(stdout);
}
