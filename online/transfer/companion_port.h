#pragma once
// How the Distrib engine reaches the transfer companion: started with two
// callbacks (its standard output in chunks, its end once), fed whole frames,
// stopped, or killed from any thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Distrib {

class CompanionPort {
public:
    using OutputCallback = std::function<void(const uint8_t* bytes, std::size_t count)>;
    using ExitCallback = std::function<void()>;

    virtual ~CompanionPort() = default;
    virtual bool IsAvailable() const = 0;
    virtual bool Start(OutputCallback output, ExitCallback exit, std::string& error) = 0;
    virtual bool Send(const std::vector<uint8_t>& frame) = 0;
    virtual void Stop() = 0;
    virtual void Kill() = 0;
};

}  // namespace Distrib
