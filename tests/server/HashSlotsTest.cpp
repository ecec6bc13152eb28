// The password hash slots: handed out in the order they were asked for, and a wait that runs out
// leaves the line without taking a slot from the ones behind it.
#include "HashSlots.h"

#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using backup::HashSlots;
using namespace std::chrono_literals;

// Waits (a bounded time) until `count` requests stand in line.
bool LineReaches(HashSlots& slots, std::size_t count) {
    for (int attempt = 0; attempt < 2000 && slots.Waiting() < count; ++attempt) {
        std::this_thread::sleep_for(1ms);
    }
    return slots.Waiting() == count;
}

TEST(HashSlotsTest, HandsOutSlotsInTheOrderTheyWereAskedFor) {
    HashSlots slots(1);
    ASSERT_TRUE(slots.Acquire(0ms));
    std::mutex mutex;
    std::vector<int> served;
    std::vector<std::thread> waiters;
    for (int i = 0; i < 8; ++i) {
        waiters.emplace_back([&, i] {
            ASSERT_TRUE(slots.Acquire(10s));
            {
                std::lock_guard lock(mutex);
                served.push_back(i);
            }
            std::this_thread::sleep_for(1ms);
            slots.Release();
        });
        ASSERT_TRUE(LineReaches(slots, static_cast<std::size_t>(i) + 1));
    }
    slots.Release();
    // The freed slot went to the first in line: a request arriving now does not get it first.
    EXPECT_FALSE(slots.Acquire(0ms));
    for (std::thread& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(served, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(slots.Acquire(0ms));
    EXPECT_FALSE(slots.Acquire(0ms));
}

TEST(HashSlotsTest, AWaitThatRunsOutLeavesTheLineAndTakesNoSlot) {
    HashSlots slots(1);
    ASSERT_TRUE(slots.Acquire(0ms));
    EXPECT_FALSE(slots.Acquire(20ms));
    EXPECT_EQ(slots.Waiting(), 0u);
    bool served = false;
    std::thread next([&] {
        served = slots.Acquire(10s);
        slots.Release();
    });
    ASSERT_TRUE(LineReaches(slots, 1));
    slots.Release();
    next.join();
    EXPECT_TRUE(served);
    EXPECT_TRUE(slots.Acquire(0ms));
}

} // namespace
