#pragma once

#include "engine/audio/AudioClip.h"

namespace content {

/// Listening-like measures of a clip, for reports and checks.
struct ClipStats {
    double seconds = 0.0;
    float peak = 0.0f;        ///< largest absolute sample, 1 = full scale
    double peakDb = -120.0;   ///< the same in dB of full scale
    double rmsDb = -120.0;    ///< loudness: RMS over all samples and channels, dB of full scale
    float seamJump = 0.0f;    ///< largest step between the last and the first frame (as when looping)
    float largestStep = 0.0f; ///< largest step between neighbouring frames inside the clip
};

[[nodiscard]] ClipStats Measure(const engine::AudioClip& clip);

} // namespace content
