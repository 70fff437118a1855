// The framed standard-input protocol of transfer mode, read and written over
// real pipes, and the payload rules of every kind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

#include "stream-companion/byte_streams.h"
#include "stream-companion/transfer_frames.h"

namespace transfer_frames_test {

std::string BigEndian(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string Frame(uint8_t kind, const std::string& payload) {
    return BigEndian(static_cast<uint32_t>(payload.size() + 1)) + static_cast<char>(kind) + payload;
}

struct Pipe {
    int read_end = -1, write_end = -1;
    Pipe() {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        read_end = fds[0];
        write_end = fds[1];
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    void CloseRead() {
        if (read_end >= 0) close(read_end);
        read_end = -1;
    }
    void CloseWrite() {
        if (write_end >= 0) close(write_end);
        write_end = -1;
    }
};

// Feeds `bytes` into the pipe from a thread (frames may exceed the pipe's
// buffer), optionally leaving the write end open afterwards.
std::thread Feed(Pipe& pipe, std::string bytes, bool close_after) {
    return std::thread([&pipe, bytes = std::move(bytes), close_after] {
        std::string error;
        FdSink sink(pipe.write_end);
        sink.Write(bytes.data(), bytes.size(), error);
        if (close_after) pipe.CloseWrite();
    });
}

struct ReadCase {
    const char* name;
    std::string bytes;
    FrameRead outcome;
    std::string error_text;
};

TEST(TransferFrameReading, EachByteStreamEndsWithItsOutcome) {
    const std::string longest(kTransferMaxFrameLength - 1, 'x');
    const ReadCase cases[] = {
        {"nothing at all: the clean end", "", FrameRead::end, ""},
        {"two bytes of a length", std::string("\0\0", 2), FrameRead::truncated, "standard input ended inside a frame"},
        {"body cut short", BigEndian(10) + "\x01{}", FrameRead::truncated, "standard input ended inside a frame"},
        {"length 0", BigEndian(0) + "\x01", FrameRead::zero_length, "frame of length 0"},
        {"length 131073", BigEndian(131073), FrameRead::too_long, "frame longer than 131072 bytes"},
        {"length 2^32-1", BigEndian(0xFFFFFFFFu), FrameRead::too_long, "frame longer than 131072 bytes"},
        {"longest frame", Frame(0x05, longest), FrameRead::frame, ""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Pipe pipe;
        std::thread feeder = Feed(pipe, c.bytes, /*close_after=*/true);
        FdSource source(pipe.read_end);
        TransferFrameReader reader(source);
        TransferFrame frame;
        EXPECT_EQ(reader.ReadFrame(frame), c.outcome);
        EXPECT_EQ(FrameReadError(c.outcome), c.error_text);
        if (c.outcome == FrameRead::frame) {
            EXPECT_EQ(frame.kind, 0x05);
            EXPECT_EQ(frame.payload, longest);
            EXPECT_EQ(reader.ReadFrame(frame), FrameRead::end);
        }
        feeder.join();
    }
}

TEST(TransferFrameReading, BackToBackFramesAndLengthsJudgedBeforeTheBody) {
    Pipe pipe;
    // The over-long header is followed by nothing and the pipe stays open: a
    // reader that waited for the body would hang here.
    std::thread feeder = Feed(pipe, Frame(0x01, "{}") + Frame(0x04, "") + BigEndian(131073), /*close_after=*/false);
    FdSource source(pipe.read_end);
    TransferFrameReader reader(source);
    TransferFrame frame;
    ASSERT_EQ(reader.ReadFrame(frame), FrameRead::frame);
    EXPECT_EQ(frame.kind, 0x01);
    EXPECT_EQ(frame.payload, "{}");
    ASSERT_EQ(reader.ReadFrame(frame), FrameRead::frame);
    EXPECT_EQ(frame.kind, 0x04);
    EXPECT_EQ(frame.payload, "");
    EXPECT_EQ(reader.ReadFrame(frame), FrameRead::too_long);
    feeder.join();
}

std::string ReadAll(int fd) {
    std::string all;
    char chunk[65536];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0) all.append(chunk, static_cast<size_t>(n));
    return all;
}

TEST(TransferFrameWriting, WholeFramesFromManyThreadsAndTheLongestLimit) {
    Pipe pipe;
    FdSink sink(pipe.write_end);
    int failures = 0;
    TransferFrameWriter writer(sink, [&] { ++failures; });
    std::string reader_result;
    std::thread reader([&] { reader_result = ReadAll(pipe.read_end); });
    std::string error;
    const std::string big(70000, 'b');
    std::thread a([&] {
        std::string e;
        for (int i = 0; i < 20; ++i) writer.Write(kTransferPeerData, {"\x01", "p", big}, e);
    });
    std::thread b([&] {
        std::string e;
        for (int i = 0; i < 20; ++i) writer.WriteJson(kTransferDrained, TransferDrainedJson("p", 7), e);
    });
    a.join();
    b.join();
    EXPECT_FALSE(writer.Write(kTransferPeerData, {std::string(kTransferMaxFrameLength, 'z')}, error));
    EXPECT_EQ(error, "frame longer than 131072 bytes");
    EXPECT_TRUE(writer.Write(kTransferPeerData, {std::string(kTransferMaxFrameLength - 1, 'z')}, error));
    pipe.CloseWrite();
    reader.join();

    // Parse the wire back: every frame must be whole and in the form written.
    size_t at = 0, peer_frames = 0, drained_frames = 0, longest = 0;
    while (at + 4 <= reader_result.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(reader_result.data() + at);
        const uint32_t length = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
        ASSERT_LE(at + 4 + length, reader_result.size());
        const std::string body = reader_result.substr(at + 5, length - 1);
        if (p[4] == kTransferPeerData && length == kTransferMaxFrameLength) {
            ++longest;
        } else if (p[4] == kTransferPeerData) {
            ++peer_frames;
            EXPECT_EQ(body, "\x01p" + big);
        } else if (p[4] == kTransferDrained) {
            ++drained_frames;
            EXPECT_EQ(body, R"({"peer":"p","buffered":7})");
        } else {
            ADD_FAILURE() << "kind " << int(p[4]);
        }
        at += 4 + length;
    }
    EXPECT_EQ(at, reader_result.size());
    EXPECT_EQ(peer_frames, 20u);
    EXPECT_EQ(drained_frames, 20u);
    EXPECT_EQ(longest, 1u);
    EXPECT_EQ(failures, 0);
}

TEST(TransferFrameWriting, FirstFailureIsKeptAndSignalledOnce) {
    signal(SIGPIPE, SIG_IGN);
    Pipe pipe;
    pipe.CloseRead();
    FdSink sink(pipe.write_end);
    int failures = 0;
    TransferFrameWriter writer(sink, [&] { ++failures; });
    std::string first, second;
    EXPECT_FALSE(writer.WriteJson(kTransferReady, TransferReadyJson(), first));
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(writer.WriteJson(kTransferReady, TransferReadyJson(), second));
    EXPECT_EQ(second, first);
    EXPECT_TRUE(writer.Failed());
    EXPECT_EQ(failures, 1);
}

struct SplitCase {
    const char* name;
    std::string payload;
    bool ok;
    std::string peer;
    size_t message_size;
};

TEST(TransferPeerMessage, SplitsOnlyValidIdsAndBoundedMessages) {
    const std::string id128(128, 'i');
    const SplitCase cases[] = {
        {"empty payload", "", false, "", 0},
        {"id length 0", std::string("\0", 1) + "msg", false, "", 0},
        {"id length 129", "\x81" + std::string(129, 'i'), false, "", 0},
        {"fewer bytes than announced",
         "\x05"
         "abc",
         false, "", 0},
        {"id not UTF-8",
         "\x02\xC3\x28"
         "msg",
         false, "", 0},
        {"message of 65537 bytes", "\x01p" + std::string(65537, 'm'), false, "", 0},
        {"empty message", "\x01p", true, "p", 0},
        {"id of 128 bytes, message of 65536", "\x80" + id128 + std::string(65536, 'm'), true, id128, 65536},
        {"UTF-8 id", "\x05h\xC3\xA9llo", true, "h\xC3\xA9ll", 1},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string_view peer, message;
        std::string error;
        EXPECT_EQ(SplitPeerMessage(c.payload, peer, message, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(peer, c.peer);
            EXPECT_EQ(message.size(), c.message_size);
        } else {
            EXPECT_EQ(error, "peer id of 1 to 128 bytes of UTF-8 and a message of at most 65536 bytes expected");
        }
    }
}

struct DecodeCase {
    const char* payload;
    std::string error;  // empty: accepted
};

TEST(TransferPayloads, ConfigFollowsTheJsonRules) {
    const DecodeCase cases[] = {
        {"{}", ""},
        {" \t\r\n{\"force_relay\":true} \n", ""},
        {R"({"ice_servers":null})", ""},
        {R"({"ice_servers":[{"urls":["stun:a"]}],"unknown":[1]})", ""},
        {"null", "config: invalid payload"},
        {"[]", "config: invalid payload"},
        {"", "config: invalid payload"},
        {"x{}", "config: invalid payload"},
        {"{} {}", "config: invalid payload"},
        {R"({"force_relay":"yes"})", "config: invalid payload"},
        {R"({"ice_servers":{}})", "config: invalid payload"},
        {R"({"ice_servers":[{"urls":"stun:a"}]})", "config: invalid payload"},
        {R"({"ice_servers":[{"urls":["stun:a"],"username":5}]})", "config: invalid payload"},
        {R"({"ice_servers":[{"urls":[]}]})", "config: ice server without urls"},
        {R"({"ice_servers":[{"username":"u"}]})", "config: ice server without urls"},
        {R"({"ice_servers":[{"urls":["stun:a"]},{"urls":["turn:b",""]}]})", "config: empty ice server url"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.payload);
        TransferConfig config;
        std::string error;
        EXPECT_EQ(DecodeTransferConfig(c.payload, config, error), c.error.empty());
        EXPECT_EQ(error, c.error);
    }
}

TEST(TransferPayloads, ConfigKeepsServersAndRefusesWithoutChangingTheTarget) {
    TransferConfig config;
    std::string error;
    ASSERT_TRUE(DecodeTransferConfig(
        R"({"ice_servers":[{"urls":["turn:t:3478","turns:t:5349"],"username":"u","credential":"c"}],"force_relay":true})",
        config, error));
    ASSERT_EQ(config.ice_servers.size(), 1u);
    EXPECT_EQ(config.ice_servers[0].urls, (std::vector<std::string>{"turn:t:3478", "turns:t:5349"}));
    EXPECT_EQ(config.ice_servers[0].username, "u");
    EXPECT_EQ(config.ice_servers[0].credential, "c");
    EXPECT_TRUE(config.force_relay);
    EXPECT_FALSE(DecodeTransferConfig(R"({"ice_servers":[{"urls":["stun:a",""]}]})", config, error));
    EXPECT_EQ(config.ice_servers[0].username, "u");  // the old configuration stays
    EXPECT_TRUE(config.force_relay);
}

TEST(TransferPayloads, OpenSignalAndCloseNeedTheirKeys) {
    const std::string peer129(129, 'p');
    struct Case {
        char kind;
        std::string payload;
        std::string error;
    };
    const Case cases[] = {
        {'o', R"({"peer":"a","offer":true})", ""},
        {'o', R"({"peer":"a","offer":false,"x":1})", ""},
        {'o', R"({"peer":"a"})", "open: invalid payload"},
        {'o', R"({"offer":true})", "open: invalid payload"},
        {'o', R"({"peer":"","offer":true})", "open: invalid payload"},
        {'o', R"({"peer":")" + peer129 + R"(","offer":true})", "open: invalid payload"},
        {'o', R"({"peer":"a","offer":1})", "open: invalid payload"},
        {'o', "[]", "open: invalid payload"},
        {'s', R"({"peer":"a","kind":"bye"})", ""},
        {'s', R"({"peer":"a","kind":"candidate","data":"{}"})", ""},
        {'s', R"({"peer":"a","kind":"offer","data":"v=0"})", ""},
        {'s', R"({"peer":"a","kind":"offer"})", "signal: data missing"},
        {'s', R"({"peer":"a","kind":"answer","data":""})", "signal: data missing"},
        {'s', R"({"peer":"a","kind":"hello","data":"x"})", "signal: unknown kind"},
        {'s', R"({"peer":"a","data":"x"})", "signal: invalid payload"},
        {'s', R"({"peer":"a","kind":"offer","data":7})", "signal: invalid payload"},
        {'s', "null", "signal: invalid payload"},
        {'c', R"({"peer":"a"})", ""},
        {'c', R"({"peer":3})", "close: invalid payload"},
        {'c', "{}", "close: invalid payload"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        std::string error;
        bool ok = false;
        if (c.kind == 'o') {
            TransferOpenRequest request;
            ok = DecodeTransferOpen(c.payload, request, error);
            if (ok) EXPECT_EQ(request.peer, "a");
        } else if (c.kind == 's') {
            TransferSignalRequest request;
            ok = DecodeTransferSignal(c.payload, request, error);
        } else {
            std::string peer;
            ok = DecodeTransferClose(c.payload, peer, error);
        }
        EXPECT_EQ(ok, c.error.empty());
        EXPECT_EQ(error, c.error);
    }
}

TEST(TransferPayloads, CompanionRecordsAreCompactWithKeysInOrder) {
    EXPECT_EQ(Frame(kTransferReady, TransferReadyJson()), std::string("\0\0\0\x0E\x86{\"version\":1}", 18));
    EXPECT_EQ(TransferErrorJson("frame of length 0", ""), R"({"message":"frame of length 0"})");
    EXPECT_EQ(TransferErrorJson("send: message not sent", "p"), R"({"message":"send: message not sent","peer":"p"})");
    EXPECT_EQ(TransferStateJson("p", "open", "direct"), R"({"peer":"p","state":"open","route":"direct"})");
    EXPECT_EQ(TransferSignalJson("p", "candidate", R"({"candidate":"candidate:1"})"),
              R"({"peer":"p","kind":"candidate","data":"{\"candidate\":\"candidate:1\"}"})");
    EXPECT_EQ(TransferDrainedJson("p", 18446744073709551615ull), R"({"peer":"p","buffered":18446744073709551615})");
}

}  // namespace transfer_frames_test
