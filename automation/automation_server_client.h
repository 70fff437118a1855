#pragma once
// The server's record of one connection, shared by its files: the reading and
// answering in automation_server.cpp and the seat rules in
// automation_server_seats.cpp.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "automation/automation_server.h"
#include "automation/ipc_intake.h"
#include "automation/ipc_line_screen.h"

// One read's bytes; the held-bytes bounds may be passed by at most this much
// per client and wait.
inline constexpr std::size_t kReadChunkBytes = 64 * 1024;

// The intake holds the longest line, and the read that brings its newline.
inline constexpr std::size_t kIntakeBytes = kMaxIpcLineBytes + 2 * kReadChunkBytes;

struct IpcServer::Client {
    uint64_t number = 0;
    TcpSocket socket;
    IpcIntake intake{kIntakeBytes};  // bytes after the last newline (server thread only)
    std::size_t scanned = 0;         // of them, searched for a newline (server thread only)
    bool skippingLongLine = false;   // server thread only
    IpcLineScreen screen;            // server thread only
    std::atomic<bool> gone{false};   // left; its socket is closed, its lines may still wait
    // Server thread only: when it came, when it last completed a line (when
    // it came, before that), how many lines it completed and since when its
    // unfinished line has waited.
    std::chrono::steady_clock::time_point connectedAt{};
    std::chrono::steady_clock::time_point lastHeard{};
    std::chrono::steady_clock::time_point partialSince{};
    uint64_t linesHeard = 0;

    // Under queueMutex_.
    std::deque<MappedText> lines;  // complete lines waiting for the main loop
    std::size_t lineBytes = 0;     // their storage
    std::size_t heldBytes = 0;     // theirs and the intake's
    Clock::duration spentThisRound{};
    bool awaitingAnswer = false;  // a line was taken and nothing answered it since
    Clock::time_point lastAnswered{};

    // Answers and events waiting to be written, under answerMutex.
    mutable std::mutex answerMutex;
    std::deque<std::string> answers;
    std::size_t frontSent = 0;           // bytes of answers.front() already written
    Clock::time_point answersMovedAt{};  // when they began to wait, or the socket last took some
};
