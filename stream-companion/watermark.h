#pragma once
// The label burnt into every streamed picture, lower left: the session name in
// capitals and the UTC time to the second, in a 5 x 7 pixel font, light grey
// on a darkened box. A recording of the stream then says which session and when.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

class Watermarker {
public:
    explicit Watermarker(
        const std::string& session_name, std::function<std::time_t()> now = [] { return std::time(nullptr); });
    std::string Text(std::time_t t) const;
    // Draws the label into an RGBA picture (rows top first, no padding) in place.
    void Apply(unsigned char* picture, size_t size, int64_t width, int64_t height);

    const std::string& Name() const { return name_; }
    int64_t BoxX() const { return x0_; }
    int64_t BoxY() const { return y0_; }
    int64_t BoxWidth() const { return bw_; }
    int64_t BoxHeight() const { return bh_; }
    uint64_t Layouts() const { return layouts_; }

private:
    void Layout(const std::string& text, int64_t width, int64_t height);

    std::string name_;
    std::function<std::time_t()> now_;
    std::string text_;
    int64_t w_ = 0, h_ = 0, x0_ = 0, y0_ = 0, bw_ = 0, bh_ = 0;
    std::vector<bool> mask_;
    uint64_t layouts_ = 0;
};
