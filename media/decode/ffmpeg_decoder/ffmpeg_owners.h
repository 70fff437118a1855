/*
 * Each deleter passes the address of its own pointer copy, because FFmpeg's free functions take a
 * pointer to a pointer and null what it points to.
 */
#pragma once
// Owners of FFmpeg's objects, for std::unique_ptr.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

struct ContainerClose {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFree {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
