#pragma once
// Raw RGBA pictures for the encoder's standard input as a minimal Matroska
// stream: each picture keeps its own time stamp (milliseconds) that way.
#include <cstdint>
#include <string>
#include <vector>

#include "stream-companion/byte_streams.h"

class MkvWriter {
public:
    MkvWriter(ByteSink& output, int width, int height, double frame_rate);
    // Writes one picture of exactly width x height x 4 bytes; the time stamp
    // must not be negative and must increase.
    bool WriteFrame(const unsigned char* picture, size_t size, int64_t timestamp_ms, std::string& error);
    std::vector<unsigned char> Header() const;

private:
    ByteSink& output_;
    int width_, height_;
    double frame_rate_;
    bool header_written_ = false;
    int64_t last_timestamp_ = -1;
};

// One element: its ID, its size as an 8-byte EBML number, its content.
void EbmlElement(std::vector<unsigned char>& out, uint32_t id, const std::vector<unsigned char>& content);
void EbmlUint(std::vector<unsigned char>& out, uint32_t id, uint64_t value);
