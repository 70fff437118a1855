#pragma once
// Writes the pictures and the sound of one export as a MOV or MP4 movie
// through FFmpeg. The movie goes to "<path>.part" and takes its own name only
// when it is finished, so a failed or stopped export never leaves a
// complete-looking file, nor replaces an older one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFrame;
struct ExportFrame;
struct ExportJob;
struct GbraPlanes;

class MovieWriter {
public:
    MovieWriter();
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    struct Settings {
        std::string path;
        int32_t width = 0;
        int32_t height = 0;
        double fps = 24.0;
        bool with_audio = false;
        const std::vector<std::string>* leave_out = nullptr;
    };

    // Opens "<path>.part" and makes everything ready for the first frame.
    bool Open(const ExportJob& job, const Settings& settings, std::string& error);
    // One picture, in presentation order, at the opened size.
    bool WriteVideoFrame(const ExportFrame& frame, std::string& error);
    // The same picture as 16-bit RGBA samples (the float value times 65535,
    // rounded): what WriteVideoFrame makes of the floats first.
    bool WriteVideoSamples(const uint16_t* rgba, int32_t width, int32_t height, std::string& error);
    // The same picture as planes: the encoders' planar formats take them
    // without their interleaving, the same bytes written.
    bool WriteVideoPlanes(const GbraPlanes& planes, std::string& error);
    // A decoded picture the encoder takes as it is: its format, size, matrix
    // and range are the encoder's, so its planes need no conversion.
    bool TakesPicture(const AVFrame* picture) const;
    // Such a picture, its planes copied as they are (nothing else of the
    // decoded frame, such as its picture type or side data, reaches the encoder).
    bool WriteVideoPicture(const AVFrame* picture, std::string& error);
    // Interleaved stereo floats at 48000 Hz; does nothing on a silent movie.
    bool WriteAudio(const float* samples, int64_t sample_frames, std::string& error);
    // Flushes the encoders and writes the trailer; `keep` then renames the
    // movie to its own name. A failed flush, trailer or close is an error and
    // the part file is removed. Without `keep` (a failed export) the part
    // file is removed too. Safe to call more than once.
    bool Finish(bool keep, std::string& error);

    bool HasAudioStream() const;
    const std::string& EncoderName() const;
    const std::vector<std::string>& EncoderOptions() const;
    // The audio encoder or resampler could not be made: the movie is silent.
    bool AudioDropped() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The closest fraction to the rate with both terms at most 100000; 24/1 for a
// rate of 0 or less.
void MovieFrameRate(double fps, int32_t& numerator, int32_t& denominator);
