#pragma once
// The game's exit codes, in one place for the option parser, the run and whoever reads them.
namespace footfall {

constexpr int kExitOk = 0;
// Nothing was played: a bad option or value, content that cannot be used, a data folder or
// recording that cannot be read.
constexpr int kExitError = 2;
// A run whose progress did not all reach the store (for a bot or a replay, "saved": false in its
// report too).
constexpr int kExitNotSaved = 3;
// A replay played and parted from its recording: a state hash differed from the recorded one.
constexpr int kExitReplayParted = 1;

}  // namespace footfall
