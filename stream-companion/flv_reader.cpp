#include "stream-companion/flv_reader.h"

#include <cstdio>

namespace {

uint32_t BigEndian(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

const unsigned char kStartCode[4] = {0, 0, 0, 1};

void AppendUnit(std::vector<unsigned char>& out, const unsigned char* unit, size_t size) {
    out.insert(out.end(), kStartCode, kStartCode + 4);
    out.insert(out.end(), unit, unit + size);
}

// Reads `count` length-prefixed parameter sets at `pos`; false with the error.
bool ReadParameterSets(const unsigned char* record, size_t size, size_t& pos, int count,
                       std::vector<std::vector<unsigned char>>& sets, std::string& error) {
    for (int i = 0; i < count; ++i) {
        if (size - pos < 2) {
            error = "flv: truncated parameter set";
            return false;
        }
        const size_t length = BigEndian(record + pos, 2);
        pos += 2;
        if (length == 0 || length > size - pos) {
            error = "flv: parameter set of " + std::to_string(length) + " bytes";
            return false;
        }
        sets.emplace_back(record + pos, record + pos + length);
        pos += length;
    }
    return true;
}

}  // namespace

bool FlvReader::ReadFileHeader(std::string& error) {
    unsigned char header[9];
    if (ReadFully(source_, header, 9, error) != ReadExact::ok) {
        error = "flv: header: " + error;
        return false;
    }
    if (header[0] != 'F' || header[1] != 'L' || header[2] != 'V' || header[3] != 1) {
        char text[32];
        std::snprintf(text, sizeof text, "%02x %02x %02x %02x", header[0], header[1], header[2], header[3]);
        error = std::string("flv: bad signature ") + text;
        return false;
    }
    const uint32_t size = BigEndian(header + 5, 4);
    if (size < 9 || size > 1024) {
        error = "flv: header size " + std::to_string(size);
        return false;
    }
    std::vector<unsigned char> skip(size - 9 + 4);
    if (ReadFully(source_, skip.data(), skip.size(), error) != ReadExact::ok) {
        error = "flv: header: " + error;
        return false;
    }
    header_read_ = true;
    return true;
}

FlvStatus FlvReader::Next(AccessUnit& out, std::string& error) {
    if (!header_read_ && !ReadFileHeader(error)) return FlvStatus::error;
    for (;;) {
        unsigned char head[11];
        switch (ReadFully(source_, head, 11, error)) {
            case ReadExact::ok: break;
            case ReadExact::end_at_start: error.clear(); return FlvStatus::end;
            case ReadExact::end_inside: error = "flv: truncated tag header"; return FlvStatus::error;
            case ReadExact::failed: return FlvStatus::error;
        }
        const uint32_t body_size = BigEndian(head + 1, 3);
        if (tag_.size() < body_size) tag_.resize(body_size);
        if (ReadFully(source_, tag_.data(), body_size, error) != ReadExact::ok) {
            error = "flv: truncated tag body: " + error;
            return FlvStatus::error;
        }
        unsigned char previous[4];
        if (ReadFully(source_, previous, 4, error) != ReadExact::ok) {
            error = "flv: truncated previous-tag size: " + error;
            return FlvStatus::error;
        }
        if (BigEndian(previous, 4) != body_size + 11) {
            error = "flv: previous-tag size " + std::to_string(BigEndian(previous, 4)) + ", expected " +
                    std::to_string(body_size + 11);
            return FlvStatus::error;
        }
        if ((head[0] & 0x1F) != 9) continue;
        const int64_t timestamp = int64_t{BigEndian(head + 4, 3)} | (int64_t{head[7]} << 24);
        error.clear();
        if (VideoTag(tag_.data(), body_size, timestamp, out, error)) return FlvStatus::unit;
        if (!error.empty()) return FlvStatus::error;
    }
}

bool FlvReader::VideoTag(const unsigned char* body, size_t size, int64_t timestamp, AccessUnit& out,
                         std::string& error) {
    if (size == 0) {
        error = "flv: empty video tag";
        return false;
    }
    int frame_type = 0;
    size_t payload = 0;
    if (body[0] & 0x80) {
        if (size < 5) {
            error = "flv: short enhanced video tag";
            return false;
        }
        const std::string codec(reinterpret_cast<const char*>(body + 1), 4);
        if (codec != "avc1") {
            error = "flv: codec \"" + codec + "\", expected avc1";
            return false;
        }
        const int packet_type = body[0] & 0x0F;
        frame_type = (body[0] >> 4) & 0x07;
        if (packet_type == 0) {
            ParseConfig(body + 5, size - 5, error);  // a record gives no picture; a bad one leaves its error
            return false;
        }
        if (packet_type == 1) {
            if (size < 8) {
                error = "flv: short coded frame";
                return false;
            }
            payload = 8;
        } else if (packet_type == 3) {
            payload = 5;
        } else {
            return false;
        }
    } else {
        if ((body[0] & 0x0F) != 7) {
            error = "flv: video codec " + std::to_string(body[0] & 0x0F) + ", expected 7 (AVC)";
            return false;
        }
        if (size < 5) {
            error = "flv: short AVC tag";
            return false;
        }
        frame_type = body[0] >> 4;
        if (body[1] == 0) {
            ParseConfig(body + 5, size - 5, error);
            return false;
        }
        if (body[1] != 1) return false;
        payload = 5;
    }
    if (frame_type == 5) return false;
    if (nal_length_size_ == 0) {
        error = "flv: coded frame before the AVC configuration";
        return false;
    }
    return ToAnnexB(body + payload, size - payload, frame_type == 1, timestamp, out, error);
}

bool FlvReader::ParseConfig(const unsigned char* record, size_t size, std::string& error) {
    if (size < 7 || record[0] != 1) {
        error = "flv: bad AVC configuration record";
        return false;
    }
    nal_length_size_ = (record[4] & 3) + 1;
    if (nal_length_size_ == 3) {
        error = "flv: NAL length size 3 is not allowed";
        return false;
    }
    sps_.clear();
    pps_.clear();
    size_t pos = 6;
    if (!ReadParameterSets(record, size, pos, record[5] & 0x1F, sps_, error)) return false;
    if (pos >= size) {
        error = "flv: truncated AVC configuration record";
        return false;
    }
    const int pps_count = record[pos++];
    return ReadParameterSets(record, size, pos, pps_count, pps_, error);
}

bool FlvReader::ToAnnexB(const unsigned char* payload, size_t size, bool key, int64_t timestamp, AccessUnit& out,
                         std::string& error) {
    out = AccessUnit{};
    out.key_frame = key;
    out.timestamp_ms = timestamp;
    struct Unit {
        const unsigned char* data;
        size_t size;
    };
    std::vector<Unit> units;
    bool own_sps = false;
    size_t total = 0;
    for (size_t pos = 0; pos < size;) {
        if (size - pos < static_cast<size_t>(nal_length_size_)) {
            error = "flv: truncated NAL length";
            return false;
        }
        const size_t length = BigEndian(payload + pos, nal_length_size_);
        pos += nal_length_size_;
        if (length == 0 || length > size - pos) {
            error = "flv: NAL unit of " + std::to_string(length) + " bytes in " + std::to_string(size - pos);
            return false;
        }
        const int type = payload[pos] & 0x1F;
        if (type == 1 || type == 5) ++out.slices;
        if (type == 5) out.key_frame = true;
        if (type == 7) own_sps = true;
        units.push_back({payload + pos, length});
        total += 4 + length;
        pos += length;
    }
    if (out.slices == 0) {
        error = "flv: picture without a slice";
        return false;
    }
    const bool prefix = out.key_frame && !own_sps;
    if (prefix) {
        for (const auto& set : sps_) total += 4 + set.size();
        for (const auto& set : pps_) total += 4 + set.size();
    }
    out.data.reserve(total);
    if (prefix) {
        for (const auto& set : sps_) AppendUnit(out.data, set.data(), set.size());
        for (const auto& set : pps_) AppendUnit(out.data, set.data(), set.size());
    }
    for (const Unit& unit : units) AppendUnit(out.data, unit.data, unit.size);
    return true;
}
