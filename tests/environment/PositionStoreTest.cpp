#include "environment/PositionStore.h"
#include "platform/firebird/Attachment.h"
#include "support/HostFixture.h"

#include <gtest/gtest.h>

using namespace brivalo::environment;
using brivalo::testing::HostFixture;

TEST(PositionStore, SavesRestoresAndWritesOnlyWhenChanged) {
    HostFixture fixture;
    brivalo::firebird::Attachment archive;
    archive.connect(fixture.nativeArchivePath(), {});
    PositionStore store(archive);

    EXPECT_FALSE(store.read(4, 1).has_value());
    EXPECT_TRUE(store.save(4, 1, QRect(10, 20, 300, 200)));
    EXPECT_EQ(store.read(4, 1), QRect(10, 20, 300, 200));
    EXPECT_FALSE(store.read(4, 2).has_value());              // per user
    EXPECT_FALSE(store.save(4, 1, QRect(10, 20, 300, 200))); // unchanged: nothing written
    EXPECT_TRUE(store.save(4, 1, QRect(11, 20, 300, 200)));
    EXPECT_EQ(store.read(4, 1), QRect(11, 20, 300, 200));
    EXPECT_EQ(HostFixture::queryText(fixture.nativeArchivePath(), "SELECT COUNT(*) FROM STOPOS1"), "1");
}
