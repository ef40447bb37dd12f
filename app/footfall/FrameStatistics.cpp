/*
 * Gathers frame times and allocation totals one frame at a time, then derives percentiles,
 * averages and a line of text from them. Record takes cumulative counters and works out each
 * frame's share from the previous call, so frames must arrive in order. The totals it stores at
 * the end of the warm-up are the baseline the averages subtract.
 */
#include "app/footfall/FrameStatistics.h"

#include <algorithm>
#include <fmt/format.h>

namespace footfall {

// 3000 frames give max(300, 60) = 300; 100 frames give 60, cut to half the run, 50.
int FrameStatistics::WarmUpFor(int frames) { return std::min(std::max(frames / 10, 60), frames / 2); }

void FrameStatistics::Record(int frame, double seconds, std::uint64_t mainThread, std::uint64_t allThreads, bool settling) {
    const int bucket = std::clamp(static_cast<int>(seconds / kBucket), 0, kBuckets - 1);
    ++_histogram[static_cast<std::size_t>(bucket)];
    if (seconds > _max) {
        _max = seconds;
        _maxFrame = frame + 1;
    }
    _frames = frame + 1;
    // While settling, the boundary moves up to this frame, so the baseline below is taken again
    // and this frame is not measured.
    if (settling && frame + 1 >= _warmUp) _warmUp = frame + 1;
    if (frame + 1 == _warmUp) {
        _mainAtWarmUp = mainThread;
        _allAtWarmUp = allThreads;
    }
    if (frame + 1 > _warmUp) {
        if (mainThread != _mainNow) {
            // Once the list is full, further allocating frames are still counted, just not listed.
            if (_allocatingFrames < kListed) _listed[static_cast<std::size_t>(_allocatingFrames)] = {frame + 1, mainThread - _mainNow};
            ++_allocatingFrames;
            _steady = 0;
        } else {
            _longestSteady = std::max(_longestSteady, ++_steady);
        }
    }
    // Updated last, because the comparison above needs the previous frame's total.
    _mainNow = mainThread;
    _allNow = allThreads;
}

double FrameStatistics::PercentileSeconds(double p) const {
    if (_frames == 0) return 0;
    // Rank of the wanted frame, counted from the shortest: with 5 frames p = 0.5 gives 2 + 1 = 3,
    // the median.
    const auto rank = static_cast<std::uint64_t>(std::clamp(p, 0.0, 1.0) * (_frames - 1)) + 1;
    std::uint64_t seen = 0;
    for (int b = 0; b < kBuckets; ++b) {
        seen += _histogram[static_cast<std::size_t>(b)];
        // The bucket's upper edge, but never above the longest frame actually seen.
        if (seen >= rank) return std::min((b + 1) * kBucket, _max);
    }
    return _max;
}

double FrameStatistics::AllocationsPerFrame() const {
    if (MeasuredFrames() <= 0) return -1;
    return static_cast<double>(_mainNow - _mainAtWarmUp) / MeasuredFrames();
}

double FrameStatistics::OtherThreadAllocationsPerFrame() const {
    if (MeasuredFrames() <= 0) return -1;
    // The growth over all threads includes the main thread's, so that is taken off: 50 in all and
    // 20 on the main thread over 10 frames give 3.
    return static_cast<double>((_allNow - _allAtWarmUp) - (_mainNow - _mainAtWarmUp)) / MeasuredFrames();
}

std::string FrameStatistics::Summary(bool counting) const {
    std::string text = fmt::format("frame time p50 {:.2f} ms, p99 {:.2f} ms, max {:.2f} ms (frame {})",
                                   PercentileSeconds(0.5) * 1e3, PercentileSeconds(0.99) * 1e3, _max * 1e3, _maxFrame);
    if (!counting) return text + "; heap allocations not counted (no counting allocator in this build)";
    if (MeasuredFrames() <= 0) return text + fmt::format("; too few frames to count allocations after a warm-up of {}", _warmUp);
    text += fmt::format("; {:.3g} heap allocations per frame over frames {}-{} (main thread; {:.3g} in other threads; {} {} allocated, "
                              "at most {} in a row did not)",
                              AllocationsPerFrame(), _warmUp + 1, _frames, OtherThreadAllocationsPerFrame(), _allocatingFrames,
                              _allocatingFrames == 1 ? "frame" : "frames", _longestSteady);
    const char* separator = "; first allocating frames ";
    for (const Allocating& a : FirstAllocatingFrames()) {
        text += fmt::format("{}{} ({})", separator, a.frame, a.allocations);
        separator = ", ";
    }
    return text;
}

}  // namespace footfall
