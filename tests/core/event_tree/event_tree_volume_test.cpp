// The event tree at volume: the room a job's lines take and its return when the next job clears
// the tree, and the application's messages handled a few times a second rather than per report.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/event_tree.h"
#include "platform/win/main_thread.h"

namespace tv {
namespace {

// As a customer import reports each customer: an item, "Lägger till" and the new number.
void ACustomerJob(TEventTree& tree, int customers) {
    tree.addEventItem("Importerar kunder", true);
    for (int i = 0; i < customers; ++i) {
        tree.addEventItem("Kund/nyckel : V" + std::to_string(1000000 + i), false);
        tree.reportError("Lägger till", elExcessive);
        tree.reportError("Kundnummer [" + std::to_string(10000 + i) + "]", elResult);
    }
    tree.CloseNestedEventItem();
}

TEST(EventTree, AJobsLinesTakeFewBytesEachAndTheNextJobReusesThem) {
    constexpr int kCustomers = 20000;
    TEventTree tree([] {});
    ACustomerJob(tree, kCustomers);
    const size_t held = tree.BytesHeld();
    EXPECT_LT(held, kCustomers * 3 * 100u) << "a line takes less than 100 bytes, its text included";
    const TEventNodes customers = tree.Items()[0].Children();
    ASSERT_EQ(customers.size(), static_cast<size_t>(kCustomers));
    EXPECT_EQ(customers.back().Text(), "Kund/nyckel : V1019999");
    EXPECT_EQ(customers.back().Children()[1].Text(), "Kundnummer [29999]");

    tree.Clear();
    EXPECT_LE(tree.BytesHeld(), held / 10) << "clearing gives the room back but its first blocks";
    ACustomerJob(tree, kCustomers);
    EXPECT_LE(tree.BytesHeld(), held);
    EXPECT_EQ(tree.Items()[0].Children().front().Children()[0].Text(), "Lägger till");
}

TEST(EventTree, WithoutAPumpOfItsOwnTheTreeHandlesMessagesAtMostEveryPumpInterval) {
    int handled = 0;
    SetMessagePump([&] { ++handled; });
    TEventTree tree;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 10000; ++i) tree.reportError("Kund", elResult);
    const auto took = std::chrono::steady_clock::now() - started;
    SetMessagePump(nullptr);
    EXPECT_GE(handled, 1) << "the first report handles them";
    EXPECT_LE(handled, 1 + took / TEventTree::kPumpInterval);
}

}  // namespace
}  // namespace tv
