/*
 * Turns the byte stream of transfer mode into typed requests and builds the records that go back.
 * TransferFrameReader cuts the input into frames, and its payload views are then decoded by the
 * DecodeTransfer functions for JSON kinds or by SplitPeerMessage for binary ones. In the other
 * direction the Transfer...Json functions build text that TransferFrameWriter frames and writes
 * under its lock. Decoders fill a local value and hand it over only when the whole payload holds,
 * so a refused payload leaves the caller's result as it was.
 */
#include "stream-companion/transfer_frames.h"

#include <nlohmann/json.hpp>

#include "foundation/name_checks.h"
#include "foundation/json_text.h"

namespace {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

// Each byte is widened to 32 unsigned bits before the shift; a plain byte would become a signed
// int, and 0x80 shifted by 24 does not fit one. The bytes 00 01 00 02 give 65538.
uint32_t BigEndian32(const unsigned char* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
}

// One JSON object, blanks allowed around it; anything else is refused.
bool DecodeObject(std::string_view payload, json& target, std::string& error) {
    // The first character is checked before parsing, so an array, a number or a blank payload is
    // refused without building a value.
    const size_t first = payload.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || payload[first] != '{') {
        error = "JSON object expected";
        return false;
    }
    // With exceptions off, broken JSON comes back as a discarded value, which the next test turns
    // into the same error.
    target = json::parse(payload.begin(), payload.end(), nullptr, /*allow_exceptions=*/false);
    if (target.is_discarded() || !target.is_object()) {
        error = "JSON object expected";
        return false;
    }
    return true;
}

// A missing key and a null value both mean "not given"; a value of another
// type than asked makes the whole payload invalid.
enum class Field { absent, ok, wrong_type };

// The output is written only for Field::ok, so after "absent" the caller's default still stands.
Field StringField(const json& object, const char* key, std::string& out) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return Field::absent;
    if (!it->is_string()) return Field::wrong_type;
    out = it->get<std::string>();
    return Field::ok;
}

Field BoolField(const json& object, const char* key, bool& out) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return Field::absent;
    if (!it->is_boolean()) return Field::wrong_type;
    out = it->get<bool>();
    return Field::ok;
}

// Checks only the types. A server without urls passes here with an empty list and is refused by
// DecodeTransferConfig once every server has been decoded, so a wrong type in the second server is
// reported before missing urls in the first.
bool DecodeIceServer(const json& item, TransferIceServer& server, std::string& error) {
    const std::string invalid = "config: invalid payload";
    if (!item.is_object()) return error = invalid, false;
    const auto urls = item.find("urls");
    if (urls != item.end() && !urls->is_null()) {
        if (!urls->is_array()) return error = invalid, false;
        for (const json& url : *urls) {
            if (!url.is_string()) return error = invalid, false;
            server.urls.push_back(url.get<std::string>());
        }
    }
    if (StringField(item, "username", server.username) == Field::wrong_type ||
        StringField(item, "credential", server.credential) == Field::wrong_type)
        return error = invalid, false;
    return true;
}

std::string Compact(const ordered_json& value) { return JsonText(value); }

}  // namespace

std::string FrameReadError(FrameRead outcome) {
    switch (outcome) {
        case FrameRead::truncated: return "standard input ended inside a frame";
        case FrameRead::zero_length: return "frame of length 0";
        // The number spells out kTransferMaxFrameLength, here and in Write; the texts have to
        // change together with the constant.
        case FrameRead::too_long: return "frame longer than 131072 bytes";
        case FrameRead::failed: return "cannot read standard input";
        case FrameRead::frame:
        case FrameRead::end: break;
    }
    return {};
}

// Only an end before the first header byte counts as a regular end of input. After too_long the
// body is still unread, so the input no longer stands at the start of a frame.
FrameRead TransferFrameReader::ReadFrame(TransferFrame& frame) {
    unsigned char header[4];
    std::string error;
    switch (ReadFully(input_, header, sizeof header, error)) {
        case ReadExact::ok: break;
        case ReadExact::end_at_start: return FrameRead::end;
        case ReadExact::end_inside: return FrameRead::truncated;
        case ReadExact::failed: return FrameRead::failed;
    }
    const uint32_t length = BigEndian32(header);
    if (length == 0) return FrameRead::zero_length;
    // This bound also keeps the body read inside buffer_, which holds exactly
    // kTransferMaxFrameLength bytes.
    if (length > kTransferMaxFrameLength) return FrameRead::too_long;
    switch (ReadFully(input_, buffer_.data(), length, error)) {
        case ReadExact::ok: break;
        // The header has already promised a body, so an end before its first byte is a cut frame
        // too.
        case ReadExact::end_at_start:
        case ReadExact::end_inside: return FrameRead::truncated;
        case ReadExact::failed: return FrameRead::failed;
    }
    // The length is at least 1 here, so the first byte belongs to this frame; a length of 1 means
    // a kind with an empty payload.
    frame.kind = static_cast<uint8_t>(buffer_[0]);
    frame.payload = std::string_view(buffer_.data() + 1, length - 1);
    return FrameRead::frame;
}

bool TransferFrameWriter::Write(uint8_t kind, std::initializer_list<std::string_view> parts, std::string& error) {
    // The kind byte counts toward the length, the four header bytes do not.
    size_t length = 1;
    for (std::string_view part : parts) length += part.size();
    // An oversized frame is refused before anything is written and is not remembered as a failure,
    // so later writes still go through.
    if (length > kTransferMaxFrameLength) {
        error = "frame longer than 131072 bytes";
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (failed_) {
        error = first_error_;
        return false;
    }
    buffer_.clear();
    // Highest byte first: a length of 258 goes out as 00 00 01 02.
    for (int shift = 24; shift >= 0; shift -= 8) buffer_.push_back(static_cast<char>((length >> shift) & 0xFF));
    buffer_.push_back(static_cast<char>(kind));
    for (std::string_view part : parts) buffer_.insert(buffer_.end(), part.begin(), part.end());
    if (output_.Write(buffer_.data(), buffer_.size(), error)) return true;
    // The text is stored before the flag is raised, and the callback runs with the lock held, so
    // it must not call Write on this writer.
    first_error_ = error;
    failed_ = true;
    if (on_failure_) on_failure_();
    return false;
}

bool IsTransferPeerId(std::string_view peer) {
    // The limit counts bytes, not characters, because the id's length travels in a single byte.
    return !peer.empty() && peer.size() <= kTransferMaxPeerIdBytes && IsValidUtf8(peer);
}

bool SplitPeerMessage(std::string_view payload, std::string_view& peer, std::string_view& message, std::string& error) {
    error = "peer id of 1 to 128 bytes of UTF-8 and a message of at most 65536 bytes expected";
    if (payload.empty()) return false;
    // Read as unsigned, since a length of 128 would be negative in a signed char.
    const size_t n = static_cast<unsigned char>(payload[0]);
    // The bytes 02 "ab" "hi" split into peer "ab" and message "hi". A payload that ends right
    // after the id is valid and gives an empty message.
    if (n < 1 || n > kTransferMaxPeerIdBytes || payload.size() < 1 + n) return false;
    const std::string_view id = payload.substr(1, n);
    const std::string_view rest = payload.substr(1 + n);
    if (!IsValidUtf8(id) || rest.size() > kTransferMaxPeerMessageBytes) return false;
    peer = id;
    message = rest;
    error.clear();
    return true;
}

bool DecodeTransferConfig(std::string_view payload, TransferConfig& config, std::string& error) {
    const std::string invalid = "config: invalid payload";
    json object;
    if (!DecodeObject(payload, object, error)) return error = invalid, false;
    TransferConfig decoded;
    if (BoolField(object, "force_relay", decoded.force_relay) == Field::wrong_type) return error = invalid, false;
    const auto servers = object.find("ice_servers");
    if (servers != object.end() && !servers->is_null()) {
        if (!servers->is_array()) return error = invalid, false;
        for (const json& item : *servers) {
            TransferIceServer server;
            if (!DecodeIceServer(item, server, error)) return false;
            decoded.ice_servers.push_back(std::move(server));
        }
    }
    // Judged after the whole payload decoded, server by server in order.
    for (const TransferIceServer& server : decoded.ice_servers) {
        if (server.urls.empty()) return error = "config: ice server without urls", false;
        for (const std::string& url : server.urls)
            if (url.empty()) return error = "config: empty ice server url", false;
    }
    config = std::move(decoded);
    return true;
}

bool DecodeTransferOpen(std::string_view payload, TransferOpenRequest& request, std::string& error) {
    error = "open: invalid payload";
    json object;
    std::string ignored;
    if (!DecodeObject(payload, object, ignored)) return false;
    TransferOpenRequest decoded;
    // Both keys are required here: absent or null is refused just like a wrong type.
    if (StringField(object, "peer", decoded.peer) != Field::ok ||
        BoolField(object, "offer", decoded.offer) != Field::ok || !IsTransferPeerId(decoded.peer))
        return false;
    request = std::move(decoded);
    error.clear();
    return true;
}

bool DecodeTransferSignal(std::string_view payload, TransferSignalRequest& request, std::string& error) {
    json object;
    TransferSignalRequest decoded;
    // The data key may be absent at this point, because a bye needs none; the check further down
    // asks for it with the other kinds.
    const bool decoded_ok =
        DecodeObject(payload, object, error) && StringField(object, "peer", decoded.peer) == Field::ok &&
        StringField(object, "kind", decoded.kind) == Field::ok &&
        StringField(object, "data", decoded.data) != Field::wrong_type && IsTransferPeerId(decoded.peer);
    if (!decoded_ok) return error = "signal: invalid payload", false;
    if (decoded.kind != "bye" && decoded.kind != "offer" && decoded.kind != "answer" && decoded.kind != "candidate")
        return error = "signal: unknown kind", false;
    // Absent, null and empty data all arrive here as an empty string and get the same error.
    if (decoded.kind != "bye" && decoded.data.empty()) return error = "signal: data missing", false;
    request = std::move(decoded);
    error.clear();
    return true;
}

bool DecodeTransferClose(std::string_view payload, std::string& peer, std::string& error) {
    json object;
    std::string decoded;
    if (!DecodeObject(payload, object, error) || StringField(object, "peer", decoded) != Field::ok ||
        !IsTransferPeerId(decoded))
        return error = "close: invalid payload", false;
    peer = std::move(decoded);
    error.clear();
    return true;
}

std::string TransferSignalJson(const std::string& peer, const std::string& kind, const std::string& data) {
    return Compact(ordered_json{{"peer", peer}, {"kind", kind}, {"data", data}});
}

std::string TransferStateJson(const std::string& peer, const std::string& state, const std::string& route) {
    return Compact(ordered_json{{"peer", peer}, {"state", state}, {"route", route}});
}

std::string TransferDrainedJson(const std::string& peer, uint64_t buffered) {
    return Compact(ordered_json{{"peer", peer}, {"buffered", buffered}});
}

std::string TransferErrorJson(const std::string& message, const std::string& peer) {
    // The peer key is left out for errors that concern no single peer.
    ordered_json value{{"message", message}};
    if (!peer.empty()) value["peer"] = peer;
    return Compact(value);
}

std::string TransferReadyJson() { return Compact(ordered_json{{"version", 1}}); }
