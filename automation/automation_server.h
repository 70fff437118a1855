#pragma once
// The automation server: scripts and pipeline tools on this machine connect to
// 127.0.0.1 and send one JSON command per line. The server's thread ("qj-ipc")
// reads the lines, queues them and wakes the main loop; the main loop takes
// them one by one and answers through SendEvent, which goes back to the client
// whose line is being answered. Outside an answer SendEvent pushes an event
// line ("frame_changed", "play", "pause") to every connected client.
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

// How long an answer or event waits for a client that is not reading.
inline constexpr int kIpcSendTimeoutMs = 100;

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

    // Moves the oldest queued line into `line` and makes the calling thread
    // the answerer of its client until the next call. False when none waits
    // (the thread then answers nobody). Never blocks beyond a short lock.
    bool TakeLine(std::string& line);

    // Sends one line (the newline is added) and counts it for the calling
    // thread: to the client whose line the thread is answering, else to every
    // connected client. A client that does not take the line within
    // kIpcSendTimeoutMs is disconnected rather than left with half a line.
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
    struct QueuedLine {
        uint64_t connection = 0;
        std::string text;
    };

    void Run();
    void AcceptWaitingClient();
    // False when the client must go (closed, failed or refused).
    bool ReadFromClient(Client& client);
    // False when the line refuses the whole connection.
    bool TakeCompleteLine(Client& client, std::string line);
    void DropClient(uint64_t number);
    std::shared_ptr<Client> FindClient(uint64_t number) const;
    void WriteLineTo(Client& client, const std::string& text);

    TcpSocket listener_;
    SocketWakePipe wake_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
    uint16_t port_ = 0;
    uint64_t lastConnectionNumber_ = 0;  // server thread only

    mutable std::mutex clientsMutex_;
    std::vector<std::shared_ptr<Client>> clients_;

    std::mutex queueMutex_;
    std::deque<QueuedLine> queue_;
};

// The forms the main loop's start-up and dispatcher call.
bool StartIpcServer(IpcServer& server, uint16_t port, std::string& error);
bool TakeIpcRequestLine(IpcServer& server, std::string& line);
