/*
 * Checks the summary of recorded frame times and the mean over the latest frames. Keeping the
 * whole record allows percentiles; keeping the recent part still gives a frame count and a mean.
 * The times are made up by formula, so the expected figures can be worked out by hand.
 */
#include "engine/core/FrameStats.h"

#include <gtest/gtest.h>

using engine::FrameStats;

namespace {

// Calls timeOf with 1 to count. A plain function pointer is enough because the lambdas in the
// table capture nothing.
FrameStats Recorded(int count, double (*timeOf)(int)) {
    FrameStats stats(FrameStats::Keep::All, 4);
    for (int i = 1; i <= count; ++i) {
        stats.Record(timeOf(i));
    }
    return stats;
}

TEST(FrameStats, PercentilesAreNearestRanksOfTheRecordedTimes) {
    struct Case {
        const char* name;
        int count;
        double (*timeOf)(int);
        FrameStats::Summary expected;
    };
    const Case cases[] = {
        // 1..100 ms recorded backwards: the order of recording does not matter.
        {"a hundred", 100, [](int i) { return (101 - i) / 1000.0; }, {100, 0.050, 0.095, 0.099, 0.100}},
        {"one", 1, [](int) { return 0.02; }, {1, 0.02, 0.02, 0.02, 0.02}},
        // One stall among steady frames shows only in the worst frame.
        {"one stall", 200, [](int i) { return i == 7 ? 0.5 : 0.01; }, {200, 0.01, 0.01, 0.01, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameStats::Summary s = Recorded(c.count, c.timeOf).Summarise();
        EXPECT_EQ(s.frames, c.expected.frames);
        EXPECT_DOUBLE_EQ(s.median, c.expected.median);
        // For a hundred times of 1 to 100 ms, rank 95 in sorted order is 95 ms. Among 200 times
        // the 99th percentile is rank 198, so a single stall at rank 200 stays out of it.
        EXPECT_DOUBLE_EQ(s.p95, c.expected.p95);
        EXPECT_DOUBLE_EQ(s.p99, c.expected.p99);
        EXPECT_DOUBLE_EQ(s.worst, c.expected.worst);
    }
}

TEST(FrameStats, NothingRecordedSummarisesToZeroAndTheRecentMeanFollowsTheLastFrames) {
    FrameStats stats;
    EXPECT_EQ(stats.Summarise().frames, 0u);
    EXPECT_EQ(stats.Summarise().worst, 0.0);
    EXPECT_EQ(stats.recentMean(), 0.0);
    stats.Record(1.0);
    for (size_t i = 0; i < FrameStats::RECENT_FRAMES; ++i) {
        stats.Record(0.03);
    }
    EXPECT_NEAR(stats.recentMean(), 0.03, 1e-12) << "the early slow frame has left the window";
}

TEST(FrameStats, KeepingOnlyTheRecentFramesStillCountsEveryFrameAndFollowsTheLastOnes) {
    FrameStats stats(FrameStats::Keep::Recent);
    for (int i = 0; i < 1000; ++i) {
        stats.Record(i < 990 ? 0.1 : 0.02);
    }
    EXPECT_EQ(stats.frames(), 1000u);
    EXPECT_EQ(stats.Summarise().frames, 0u) << "no percentiles without the whole record";
    // The last 30 records are 20 slow ones, numbers 970 to 989, and 10 fast ones.
    const double expected = (20 * 0.1 + 10 * 0.02) / static_cast<double>(FrameStats::RECENT_FRAMES);
    EXPECT_NEAR(stats.recentMean(), expected, 1e-12);
}

} // namespace
