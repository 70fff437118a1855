#pragma once
// The one FFmpeg demuxer whose header holds every sample's time: QuickTime
// and MP4 movies, whose frame count and average rate are what the
// stream-facts pass keeps, and whose first picture's facts are read without it.
inline constexpr const char* kSampleTableDemuxer = "mov,mp4,m4a,3gp,3g2,mj2";
