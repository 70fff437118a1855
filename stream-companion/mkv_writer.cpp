#include "stream-companion/mkv_writer.h"

namespace {

void AppendId(std::vector<unsigned char>& out, uint32_t id) {
    const int bytes = id >= 0x1000000 ? 4 : id >= 0x10000 ? 3 : id < 0x100 ? 1 : 2;
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<unsigned char>(id >> (8 * i)));
}

void AppendSize(std::vector<unsigned char>& out, uint64_t size) {
    out.push_back(0x01);
    for (int i = 6; i >= 0; --i) out.push_back(static_cast<unsigned char>(size >> (8 * i)));
}

void EbmlText(std::vector<unsigned char>& out, uint32_t id, const std::string& text) {
    EbmlElement(out, id, std::vector<unsigned char>(text.begin(), text.end()));
}

}  // namespace

void EbmlElement(std::vector<unsigned char>& out, uint32_t id, const std::vector<unsigned char>& content) {
    AppendId(out, id);
    AppendSize(out, content.size());
    out.insert(out.end(), content.begin(), content.end());
}

void EbmlUint(std::vector<unsigned char>& out, uint32_t id, uint64_t value) {
    std::vector<unsigned char> bytes;
    for (int i = 7; i >= 0; --i) {
        const auto byte = static_cast<unsigned char>(value >> (8 * i));
        if (byte != 0 || !bytes.empty() || i == 0) bytes.push_back(byte);
    }
    EbmlElement(out, id, bytes);
}

MkvWriter::MkvWriter(ByteSink& output, int width, int height, double frame_rate)
    : output_(output), width_(width), height_(height), frame_rate_(frame_rate > 0 ? frame_rate : 24) {}

std::vector<unsigned char> MkvWriter::Header() const {
    std::vector<unsigned char> ebml;
    EbmlUint(ebml, 0x4286, 1);
    EbmlUint(ebml, 0x42F7, 1);
    EbmlUint(ebml, 0x42F2, 4);
    EbmlUint(ebml, 0x42F3, 8);
    EbmlText(ebml, 0x4282, "matroska");
    EbmlUint(ebml, 0x4287, 4);
    EbmlUint(ebml, 0x4285, 2);

    std::vector<unsigned char> info;
    EbmlUint(info, 0x2AD7B1, 1000000);
    EbmlText(info, 0x4D80, "dovrane-stream");
    EbmlText(info, 0x5741, "dovrane-stream");

    std::vector<unsigned char> video;
    EbmlUint(video, 0xB0, static_cast<uint64_t>(width_));
    EbmlUint(video, 0xBA, static_cast<uint64_t>(height_));
    EbmlText(video, 0x2EB524, "RGBA");

    std::vector<unsigned char> track;
    EbmlUint(track, 0xD7, 1);
    EbmlUint(track, 0x73C5, 1);
    EbmlUint(track, 0x83, 1);
    EbmlUint(track, 0x9C, 0);
    EbmlUint(track, 0x23E383, static_cast<uint64_t>(1e9 / frame_rate_));
    EbmlText(track, 0x86, "V_UNCOMPRESSED");
    EbmlElement(track, 0xE0, video);
    std::vector<unsigned char> tracks;
    EbmlElement(tracks, 0xAE, track);

    std::vector<unsigned char> out;
    EbmlElement(out, 0x1A45DFA3, ebml);
    AppendId(out, 0x18538067);
    out.insert(out.end(), {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});  // size unknown: a live stream
    EbmlElement(out, 0x1549A966, info);
    EbmlElement(out, 0x1654AE6B, tracks);
    return out;
}

bool MkvWriter::WriteFrame(const unsigned char* picture, size_t size, int64_t timestamp_ms, std::string& error) {
    const size_t expected = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
    if (size != expected) {
        error = "mkv: frame of " + std::to_string(size) + " bytes, expected " + std::to_string(expected);
        return false;
    }
    if (timestamp_ms < 0 || timestamp_ms <= last_timestamp_) {
        error = "mkv: timestamp " + std::to_string(timestamp_ms) + " after " + std::to_string(last_timestamp_);
        return false;
    }
    std::vector<unsigned char> framing = header_written_ ? std::vector<unsigned char>{} : Header();
    std::vector<unsigned char> stamp;
    EbmlUint(stamp, 0xE7, static_cast<uint64_t>(timestamp_ms));
    AppendId(framing, 0x1F43B675);
    AppendSize(framing, stamp.size() + 13 + size);
    framing.insert(framing.end(), stamp.begin(), stamp.end());
    AppendId(framing, 0xA3);
    AppendSize(framing, size + 4);
    framing.insert(framing.end(), {0x81, 0x00, 0x00, 0x80});
    header_written_ = true;
    // The picture goes out as it is, in its own write: no copy of megabytes.
    if (!output_.Write(framing.data(), framing.size(), error) || !output_.Write(picture, size, error)) return false;
    last_timestamp_ = timestamp_ms;
    return true;
}
