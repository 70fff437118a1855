#pragma once
// Turns the encoder's FLV output into H.264 access units in Annex B form,
// parameter sets in front of key frames that lack their own.
#include <cstdint>
#include <string>
#include <vector>

#include "stream-companion/byte_streams.h"

struct AccessUnit {
    std::vector<unsigned char> data;
    bool key_frame = false;
    int64_t timestamp_ms = 0;
    int64_t slices = 0;
};

enum class FlvStatus { unit, end, error };

class FlvReader {
public:
    explicit FlvReader(ByteSource& source) : source_(source) {}
    // The next picture; `end` when the stream stopped cleanly at a tag boundary.
    FlvStatus Next(AccessUnit& out, std::string& error);

private:
    bool ReadFileHeader(std::string& error);
    // True when the tag gave a picture into `out`; false with `error` empty when it gave none.
    bool VideoTag(const unsigned char* body, size_t size, int64_t timestamp, AccessUnit& out, std::string& error);
    bool ParseConfig(const unsigned char* record, size_t size, std::string& error);
    bool ToAnnexB(const unsigned char* payload, size_t size, bool key, int64_t timestamp, AccessUnit& out,
                  std::string& error);

    ByteSource& source_;
    bool header_read_ = false;
    int nal_length_size_ = 0;
    std::vector<std::vector<unsigned char>> sps_, pps_;
    std::vector<unsigned char> tag_;
};
