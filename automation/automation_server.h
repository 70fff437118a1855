#pragma once
// The automation server: scripts and pipeline tools on this machine connect to
// 127.0.0.1 and send one JSON command per line. The server's thread ("qj-ipc")
// reads the lines, queues them per client and wakes the main loop; the main
// loop takes them one by one and answers through SendEvent, which goes back to
// the client whose line is being answered. Outside an answer SendEvent pushes
// an event line ("frame_changed", "play", "pause") to every connected client.
//
// Clients are served fairly: the main loop takes the clients' lines in turn,
// at most kIpcLinesPerClientPerTick of each per tick, and never waits on a
// socket: answers go to a bounded queue per client that the server's thread
// writes out. A client that floods the port without reading its answers is
// slowed down (its lines wait, then its socket is not read), never served
// ahead of the others.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/tcp_socket.h"

inline constexpr uint16_t kDefaultIpcPort = 5556;

// The longest request line taken, newline excluded. A longer line is answered
// with an error and skipped up to its newline; the connection stays usable.
inline constexpr std::size_t kMaxIpcLineBytes = 1024 * 1024;

// How long the lines still queued for a client may take to go out when the
// server stops (the answer to "quit" among them).
inline constexpr int kIpcSendTimeoutMs = 100;

// Lines of one client the main loop takes per tick; the rest wait for the next.
inline constexpr int kIpcLinesPerClientPerTick = 8;
// Complete lines of one client waiting for the main loop; beyond, the server
// stops reading that client until the main loop took some.
inline constexpr std::size_t kIpcQueuedLinesPerClient = 64;
// Answers and events waiting to be written to one client. A client's lines
// are taken only while fewer than kIpcAnswersBeforeServingPauses wait; a
// client that lets kIpcAnswerQueueLines pile up is disconnected rather than
// left with half a line.
inline constexpr std::size_t kIpcAnswersBeforeServingPauses = 64;
inline constexpr std::size_t kIpcAnswerQueueLines = 256;

class IpcServer {
public:
    IpcServer();
    ~IpcServer();
    IpcServer(const IpcServer&) = delete;
    IpcServer& operator=(const IpcServer&) = delete;

    // Binds 127.0.0.1:port (0: the system chooses; see Port) and starts the
    // server's thread. False with a sentence when the port cannot be used or
    // the server already runs.
    bool Start(uint16_t port, std::string& error);

    // Closes the listener and every client and joins the thread. Returns
    // promptly whatever the clients do; safe to call twice.
    void Stop();

    bool IsRunning() const { return running_.load(); }
    uint16_t Port() const { return port_; }

    // Moves the next client's oldest line into `line`, the clients taken in
    // turn, and makes the calling thread the answerer of its client until the
    // next call. False when no client has a line it may still be served this
    // tick (the thread then answers nobody); the false answer ends the tick's
    // round, so the next call starts a new one. Never blocks beyond short locks.
    bool TakeLine(std::string& line);

    // Queues one line (the newline is added) and counts it for the calling
    // thread: to the client whose line the thread is answering, else to every
    // connected client. Never waits for a client (see kIpcAnswerQueueLines).
    void SendEvent(const std::string& text);

    // Sends one event line to every connected client, whatever the thread answers.
    void BroadcastEvent(const std::string& text);

    // The number of the client whose line the calling thread is answering
    // (clients are numbered from 1 in the order they connect); 0 when the
    // thread answers no line or that client has gone.
    uint64_t CurrentConnectionNumber() const;

    std::size_t ConnectedClientCount() const;

    // Lines that the calling thread has handed to SendEvent, ever: a request
    // compares it before and after its handling to learn whether it answered.
    static uint64_t SentLineCountOfThisThread();

private:
    struct Client;

    void Run();
    void AcceptWaitingClient();
    // False when the client must go (closed, failed or refused).
    bool ReadFromClient(Client& client);
    // False when the line refuses the whole connection.
    bool TakeCompleteLine(Client& client, std::string line);
    void DropClient(uint64_t number);
    std::shared_ptr<Client> FindClient(uint64_t number) const;
    void QueueLineTo(Client& client, const std::string& text);
    // Server thread: writes what the client's socket takes now; false when it failed.
    bool WriteQueuedLines(Client& client);
    void WriteQueuedLinesBeforeClosing();
    bool MayTakeLineOf(const Client& client) const;
    bool HasLinesWaiting(const Client& client) const;

    TcpSocket listener_;
    SocketWakePipe wake_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
    uint16_t port_ = 0;
    uint64_t lastConnectionNumber_ = 0;  // server thread only

    // Lock order: clientsMutex_, then queueMutex_, then a client's answer mutex.
    mutable std::mutex clientsMutex_;
    // Connected clients, and clients gone with lines still to be handled.
    std::vector<std::shared_ptr<Client>> clients_;
    std::size_t nextTurn_ = 0;  // under clientsMutex_: where the next TakeLine starts

    mutable std::mutex queueMutex_;  // the clients' line queues and round counts
};

// The forms the main loop's start-up and dispatcher call.
bool StartIpcServer(IpcServer& server, uint16_t port, std::string& error);
bool TakeIpcRequestLine(IpcServer& server, std::string& line);
