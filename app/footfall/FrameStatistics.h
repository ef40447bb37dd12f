#pragma once
// Frame times and heap allocations of a run with a known frame count, for the line printed beside
// "Ran N frames". Recording never allocates: frame times go into a fixed histogram of 10 µs
// buckets (the longest frame is kept exactly), so the statistics do not disturb what they measure.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace footfall {

class FrameStatistics {
public:
    // Allocations are counted from the end of frame `warmUpFrames` on (or later, see Record).
    explicit FrameStatistics(int warmUpFrames) : _warmUp(warmUpFrames) {}

    // The warm-up for a run of `frames` frames: the first tenth, at least 60 frames, at most half.
    static int WarmUpFor(int frames);

    // `frame` is the 0-based index of the frame just finished, `seconds` its length; the counts
    // are read after it: the main thread's allocations and those of every thread. While
    // `settling` (start-up work still under way) the warm-up goes on past its length.
    void Record(int frame, double seconds, std::uint64_t mainThread, std::uint64_t allThreads, bool settling = false);

    int Frames() const { return _frames; }
    double PercentileSeconds(double p) const;  // p in [0, 1]; bucket resolution
    double MaxSeconds() const { return _max; }
    int MaxFrame() const { return _maxFrame; }  // 1-based, as in the summary
    // Mean allocations per frame after the warm-up, of the main thread and of the others;
    // negative when no frame came after it.
    double AllocationsPerFrame() const;
    double OtherThreadAllocationsPerFrame() const;
    int MeasuredFrames() const { return _frames - _warmUp; }
    // Frames after the warm-up in which the main thread allocated at all: a steady frame
    // allocates nothing, so these are the frames something happened in (a pickup, a death, a
    // new screen), or, when they are most frames, a fault.
    int AllocatingFrames() const { return _allocatingFrames; }
    // The most frames in a row after the warm-up in which the main thread allocated nothing. A
    // play whose allocations come with its events has long steady stretches; one that allocates
    // every frame, or every second, has none longer than that.
    int LongestSteadyRun() const { return _longestSteady; }
    // The first allocating frames after the warm-up (1-based) with the main thread's allocations
    // in each, at most kListed of them: where to look when steady play allocates.
    static constexpr int kListed = 8;
    struct Allocating {
        int frame;
        std::uint64_t allocations;
    };
    std::span<const Allocating> FirstAllocatingFrames() const {
        return {_listed.data(), static_cast<std::size_t>(std::min(_allocatingFrames, kListed))};
    }

    // "frame time p50 1.23 ms, p99 2.34 ms, max 5.67 ms (frame 2); 0 heap allocations per frame over frames
    // 301-3000 (main thread; 0 in other threads; 0 frames allocated, at most 2700 in a row did not)";
    // frames that allocated are listed after it: "...; first allocating frames 312 (2), 1200 (1)"
    std::string Summary(bool counting) const;

private:
    static constexpr double kBucket = 1e-5;
    static constexpr int kBuckets = 100000;  // up to one second; longer frames land in the last

    int _warmUp;
    int _frames = 0;
    double _max = 0;
    int _maxFrame = 0;
    int _allocatingFrames = 0;
    int _steady = 0, _longestSteady = 0;
    std::uint64_t _mainAtWarmUp = 0, _mainNow = 0;
    std::uint64_t _allAtWarmUp = 0, _allNow = 0;
    std::array<Allocating, kListed> _listed{};
    std::array<std::uint32_t, kBuckets> _histogram{};
};

}  // namespace footfall
