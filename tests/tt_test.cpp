/*
 * Checks how the transposition table stores, replaces and reads back search results. The tests set
 * the global positionkey and ply, call hashstore, then judge the outcome through hashprobe or by
 * decoding the slots of the bucket directly. Entries of other positions are planted with ttwrite,
 * which goes around hashstore and its replacement choice. Table, key and ply are shared globals,
 * so the fixture resets them before each test and empties the table again afterwards.
 */
#include <gtest/gtest.h>
#include "search/search.h"
#include "support.h"

namespace orlek {
namespace {

struct TtTest : ::testing::Test {
    void SetUp() override {
        testsetup();
        hashclear();
        ply = 1;
        at(0x1234, 0xAAAA);
    }
    void TearDown() override { hashclear(); }
    static void at(uint32_t lo, uint32_t hi) { positionkey = HashKey{lo, hi}; }
    // The mask clears the lowest bit, so a bucket starts at an even index and takes in the next
    // slot too: 0x4321 leads to 0x4320 in a large enough table. This holds only while hashsize is
    // a power of two.
    static TtSlot* bucket(uint32_t lo) { return hashtable + (lo & (hashsize - 2)); }
    static TtEntry slot(uint32_t lo, int i) { return ttread(bucket(lo)[i]); }
};

TEST_F(TtTest, StoreKeepsDeeperResultOfSamePosition) {
    hashstore(BOUND_LOWER, 7, 50, 0x111, 0);
    uint32_t filled = hashfilled;
    // From here stores carry age 1, so the age read back tells which store wrote the entry.
    hashnewage();
    hashstore(BOUND_UPPER, 6, -20, 0x222, NULL_TRIED);
    auto e = hashprobe();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->move, 0x111u);
    EXPECT_EQ(e->score, 50);
    EXPECT_EQ(ttage(*e), 0) << "a blocked store leaves the age alone";

    // Equal depth is enough to overwrite: 7 replaces 7, where 6 was turned away.
    hashstore(BOUND_EXACT, 7, 30, 0x333, NULL_TRIED);
    e = hashprobe();
    EXPECT_EQ(e->move, 0x333u);
    EXPECT_EQ(e->lock, 0xAAAAu);
    EXPECT_EQ(ttbound(*e), BOUND_EXACT);
    EXPECT_EQ(ttage(*e), 1);
    EXPECT_EQ(ttnodeflags(*e), NULL_TRIED);
    EXPECT_EQ(hashfilled, filled) << "overwriting the same position fills nothing";

    hashstore(BOUND_EXACT, 200, 10, 0x444, 0);
    e = hashprobe();
    EXPECT_EQ(ttdepth(*e), 63) << "deep results are stored at the field's greatest depth";
    EXPECT_EQ(e->score, 10);
}

TEST_F(TtTest, SecondEntryOfSamePositionIsUpdatedInPlace) {
    ttwrite(bucket(0x1234)[0], TtEntry{0, 0x5555, 0, 9 | BOUND_EXACT << 6});
    hashstore(BOUND_EXACT, 4, 1, 0x1, 0);  // foreign first entry deeper: goes to the second
    ASSERT_EQ(slot(0x1234, 1).lock, 0xAAAAu);
    hashstore(BOUND_LOWER, 5, 2, 0x2, 0);
    EXPECT_EQ(slot(0x1234, 0).lock, 0x5555u);
    EXPECT_EQ(slot(0x1234, 1).move, 0x2u);
    EXPECT_EQ(ttdepth(slot(0x1234, 1)), 5);
}

// The expected victims fit w = 24 * (d0 - d1) + 8 * (a0 - a1), the second entry going only when w
// is above 0. For {9, 3, 6, 10} that is 72 - 56 = 16, so the second goes.
TEST_F(TtTest, ReplacementWeighsDepthThriceAsMuchAsAge) {
    struct Case { int d0, a0, d1, a1, victim; };
    const Case cases[] = {
        {5, 5, 5, 5, 0},    // tie: the first entry
        {5, 10, 7, 13, 0},  // w = -72
        {9, 3, 6, 10, 1},   // w = 16
        {0, 255, 1, 0, 1},  // w = -24 + 2040: unsigned fields, signed weight
        {6, 0, 4, 6, 0},    // w = 0
    };
    for (const Case& c : cases) {
        hashclear();
        // The info word holds the depth in its low six bits, the bound in the next two and the age
        // from bit 8 up.
        ttwrite(bucket(0x1234)[0], TtEntry{1, 0x7001, 0, uint32_t(c.a0 << 8 | BOUND_UPPER << 6 | c.d0)});
        ttwrite(bucket(0x1234)[1], TtEntry{1, 0x7002, 0, uint32_t(c.a1 << 8 | BOUND_UPPER << 6 | c.d1)});
        hashstore(BOUND_EXACT, 3, 0, 0x99, 0);
        EXPECT_EQ(slot(0x1234, c.victim).lock, 0xAAAAu) << c.d0 << " " << c.a0 << " " << c.d1 << " " << c.a1;
        EXPECT_NE(slot(0x1234, 1 - c.victim).lock, 0xAAAAu);
        EXPECT_EQ(hashfilled, 0u) << "victims with info set fill nothing";
    }
}

TEST_F(TtTest, MateScoresAreStoredRelativeToTheNode) {
    ply = 2;
    hashstore(BOUND_EXACT, 3, 9999, 0x5, 0);
    auto e = hashprobe();
    ASSERT_TRUE(e);
    // Storing adds the ply, 9999 + 2, and hashscore takes off the reader's ply, 10001 - 1 below;
    // scores of the mated side mirror this.
    EXPECT_EQ(e->score, 10001);
    EXPECT_EQ(ttdepth(*e), 61);
    ply = 1;
    EXPECT_EQ(hashscore(*e), 10000);

    at(0x4321, 0xBBBB);
    ply = 2;
    hashstore(BOUND_EXACT, 3, -9999, 0, 0);
    e = hashprobe();
    EXPECT_EQ(e->score, -10001);
    EXPECT_EQ(ttdepth(*e), 61);
    ply = 5;
    EXPECT_EQ(hashscore(*e), -9996);

    at(0x4444, 0xCCCC);
    hashstore(BOUND_LOWER, 4, 9937, 0, 0);
    EXPECT_EQ(hashprobe()->score, 9937) << "9937 is no mate score";
    EXPECT_EQ(ttdepth(*hashprobe()), 4);
}

// A book marker: the position's lock with info 0 in the first entry.
TEST_F(TtTest, BookMarkersCountAsEmpty) {
    ttwrite(bucket(0x1234)[0], TtEntry{0, 0xAAAA, 0, 0});
    EXPECT_EQ(hashused(), 1u);
    auto e = hashprobe();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->lock, slot(0x1234, 0).lock);
    EXPECT_EQ(ttbound(*e), BOUND_NONE);
    EXPECT_EQ(ttdepth(*e), 0);
    hashstore(BOUND_UPPER, 2, 5, 0x7, 0);  // same lock: no fill count
    EXPECT_EQ(hashfilled, 0u);

    hashclear();
    ttwrite(bucket(0x1234)[0], TtEntry{0, 0x9999, 0, 0});  // a foreign marker is a victim like an empty entry
    hashstore(BOUND_UPPER, 2, 5, 0x7, 0);
    EXPECT_EQ(slot(0x1234, 0).lock, 0xAAAAu);
    EXPECT_EQ(hashfilled, 1u);

    hashclear();
    EXPECT_EQ(hashused(), 0u);
    EXPECT_FALSE(hashprobe());
}

// A slot whose words come from two stores of different positions decodes
// to neither lock: a miss, never a mixed entry.
TEST_F(TtTest, TornSlotReadsAsMiss) {
    hashstore(BOUND_EXACT, 5, 40, 0x1111, 0);
    TtSlot& s = bucket(0x1234)[0];
    const TtEntry other{0x2222, 0xAAAA ^ 0x10, -7, 0x0283};
    TtSlot fresh;
    ttwrite(fresh, other);
    s.move = fresh.move;  // the other store's first word only
    EXPECT_FALSE(hashprobe());
    s.score = fresh.score;
    s.info = fresh.info;
    EXPECT_FALSE(hashprobe()) << "the old check word with three new words";
    s.check = fresh.check;
    // Only the lock half of the key changes, so the probe still looks in the same bucket.
    positionkey.hi = other.lock;
    ASSERT_TRUE(hashprobe());
    EXPECT_EQ(hashprobe()->move, 0x2222u);
}

}  // namespace
}  // namespace orlek
