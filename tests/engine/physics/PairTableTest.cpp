/*
 * Feeds lists of pair keys to the table and compares what it reports with a std::set model or with
 * pairs picked by hand. The table lives on between calls of Replace, so each result depends on the
 * entries the last call left, less those erased since. Begun pairs come back as positions in
 * entries(), ended ones as entries of their own. A separate test checks the key sort alone against
 * std::sort.
 */
#include "engine/physics/PairTable.h"

#include "engine/core/WorkerPool.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <set>

namespace {

using engine::PairTable;

// The live entry of `key`, or nullptr.
PairTable::Entry* Find(PairTable& table, std::uint64_t key) {
    // A matching key is not enough: an entry whose live flag is cleared counts as absent.
    for (PairTable::Entry& entry : table.entries()) {
        if (entry.key == key && entry.live) {
            return &entry;
        }
    }
    return nullptr;
}

// Keeps the order and ignores live, so comparing the result with a sorted list checks the order
// too, and a dead entry left behind would show as an extra key.
std::vector<std::uint64_t> Keys(const std::vector<PairTable::Entry>& entries) {
    std::vector<std::uint64_t> keys;
    for (const PairTable::Entry& entry : entries) {
        keys.push_back(entry.key);
    }
    return keys;
}

// Steps of random pair sets (with repeats, over slot ranges from tiny to large) against a std::set model;
// some pairs are erased between steps, as a disabled collider does.
TEST(PairTable, ReplaceReportsTheSetDifferenceInKeyOrder) {
    std::mt19937 random(11);
    PairTable table;
    std::set<std::uint64_t> model;
    std::vector<std::uint32_t> began;
    std::vector<PairTable::Entry> ended;
    for (int step = 0; step < 60; ++step) {
        // Six slots form only 6 * 5 / 2 = 15 pairs, so 400 draws repeat heavily; 300 slots form
        // 44850, and 2^20 so many that repeats are rare.
        std::uint32_t slots = step % 3 == 0 ? 6 : (step % 3 == 1 ? 300 : 1u << 20);
        std::uniform_int_distribution<std::uint32_t> slot(0, slots - 1);
        std::vector<std::uint64_t> found;
        for (int i = 0; i < 400; ++i) {
            std::uint32_t a = slot(random);
            std::uint32_t b = slot(random);
            if (a != b) {
                found.push_back(PairTable::Key(a, b));
            }
        }
        // Makes sure of at least one repeat even in the widest range. The check is needed because
        // front() on an empty vector is undefined.
        if (!found.empty()) {
            found.push_back(found.front());
        }
        std::set<std::uint64_t> next(found.begin(), found.end());
        std::vector<std::uint64_t> expectBegan;
        std::vector<std::uint64_t> expectEnded;
        // Both inputs must be sorted, which sets are. The output is then in ascending key order,
        // so the comparisons below pin the order of the reports as well as their content.
        std::set_difference(next.begin(), next.end(), model.begin(), model.end(),
                            std::back_inserter(expectBegan));
        std::set_difference(model.begin(), model.end(), next.begin(), next.end(),
                            std::back_inserter(expectEnded));

        // began and ended still hold the last step's results here, so the checks pass only if
        // Replace discards them.
        table.Replace(found, began, ended);
        std::vector<std::uint64_t> beganKeys;
        for (std::uint32_t position : began) {
            beganKeys.push_back(table.entries()[position].key);
        }
        EXPECT_EQ(beganKeys, expectBegan) << "step " << step;
        EXPECT_EQ(Keys(ended), expectEnded) << "step " << step;
        model = next;
        // Stops the test on a mismatch, since the erasing below picks its victims from the model
        // and expects the table to hold them.
        ASSERT_EQ(table.size(), model.size());
        EXPECT_EQ(Keys({table.entries().begin(), table.entries().end()}),
                  std::vector<std::uint64_t>(model.begin(), model.end()));

        // Erase a few; they neither end at the next step nor can be found.
        for (int i = 0; i < 5 && !model.empty(); ++i) {
            // The remainder is at most size - 1, so the iterator stays short of end().
            auto victim = model.begin();
            std::advance(victim, static_cast<long>(random() % model.size()));
            PairTable::Entry* entry = Find(table, *victim);
            ASSERT_NE(entry, nullptr);
            table.Erase(*entry);
            EXPECT_EQ(Find(table, *victim), nullptr);
            // Comes last because it invalidates victim, which the lookup above still reads. A pair
            // gone from the model is expected to begin again if a later step finds it.
            model.erase(victim);
        }
        EXPECT_EQ(table.size(), model.size());
    }
}

TEST(PairTable, EntriesKeepTheirBitsWhileTheyLast) {
    PairTable table;
    std::vector<std::uint32_t> began;
    std::vector<PairTable::Entry> ended;
    // Added as (3, 1) but looked up as (1, 3) below: the key must not depend on the order of the
    // two slots.
    std::vector<std::uint64_t> found = {PairTable::Key(3, 1), PairTable::Key(2, 7)};
    table.Replace(found, began, ended);
    Find(table, PairTable::Key(1, 3))->delivered = PairTable::LOWER_TOLD | PairTable::HIGHER_TOLD;
    found = {PairTable::Key(1, 3)};
    table.Replace(found, began, ended);
    EXPECT_TRUE(began.empty());
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].key, PairTable::Key(2, 7));
    EXPECT_EQ(Find(table, PairTable::Key(1, 3))->delivered, PairTable::LOWER_TOLD | PairTable::HIGHER_TOLD);

    // An erased pair found again begins anew, with no bits.
    table.Erase(*Find(table, PairTable::Key(1, 3)));
    found = {PairTable::Key(1, 3)};
    table.Replace(found, began, ended);
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(table.entries()[began[0]].key, PairTable::Key(1, 3));
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(Find(table, PairTable::Key(1, 3))->delivered, 0);
}

} // namespace

namespace {

// Sorting agrees with std::sort for short and long lists, narrow and wide slot ranges, repeated keys,
// and any number of threads (long lists are split into runs that are counted and placed at once).
TEST(PairTable, SortKeysSortsOnAnyNumberOfThreads) {
    std::mt19937 random(5);
    for (int threads : {1, 2, 4}) {
        engine::WorkerPool pool(threads);
        for (std::size_t count : {1u, 300u, 200000u}) {
            // With 4 slots there are at most 10 different keys, so long lists are nearly all
            // repeats. 20000 slots need 15 bits per slot number, and 3000000 need 22, as 2^21 is
            // 2097152.
            for (std::uint32_t slots : {4u, 20000u, 3000000u}) {
                std::uniform_int_distribution<std::uint32_t> slot(0, slots - 1);
                std::vector<std::uint64_t> keys;
                for (std::size_t i = 0; i < count; ++i) {
                    // Equal slots are allowed here, unlike in the Replace test, because sorting
                    // treats the keys as plain numbers.
                    keys.push_back(PairTable::Key(slot(random), slot(random)));
                }
                std::vector<std::uint64_t> expected = keys;
                std::sort(expected.begin(), expected.end());
                // Both buffers start empty in each run, so SortKeys has to size them for itself.
                std::vector<std::uint64_t> scratch;
                std::vector<std::uint32_t> counts;
                PairTable::SortKeys(keys, scratch, counts, &pool);
                ASSERT_EQ(keys, expected)
                    << threads << " threads, " << count << " keys over " << slots << " slots";
            }
        }
    }
}

} // namespace
