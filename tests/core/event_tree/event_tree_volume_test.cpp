// The event tree at volume: the room a job's lines take and its return when the next job clears
// the tree, and the application's messages handled a few times a second rather than per report.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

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

// Every node reads back where it was added: its parent, its row and its children in order, whether
// its children followed it at once, came after lines of their siblings, or ran to a long list.
TEST(EventTree, NodesReadBackInOrderWhateverTheirChildrenFollowed) {
    TEventTree tree([] {});
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> expected;  // parent, its children
    auto childrenOf = [&](uint32_t parent) -> std::vector<uint32_t>& {
        for (auto& [p, c] : expected)
            if (p == parent) return c;
        return expected.emplace_back(parent, std::vector<uint32_t>{}).second;
    };
    tree.addEventItem("Fil", true);
    const uint32_t file = tree.CurrentItem().Id();
    for (int i = 0; i < 3000; ++i) {
        const bool nested = i % 5 == 0;
        tree.addEventItem("Post " + std::to_string(i), nested);
        const uint32_t item = tree.CurrentItem().Id();
        childrenOf(file).push_back(item);
        for (int line = 0; line < i % 3; ++line) {
            tree.reportError("Rad " + std::to_string(line), elResult);
            childrenOf(item).push_back(tree.NodeCount() - 1);
        }
        if (nested) {
            // Two child items, the second after the lines of the first: the item's children no
            // longer follow it one after another.
            for (const char* part : {"Del 1", "Del 2"}) {
                tree.addEventItem(part, false);
                childrenOf(item).push_back(tree.CurrentItem().Id());
                tree.reportError("Delrad", elResult);
                childrenOf(tree.CurrentItem().Id()).push_back(tree.NodeCount() - 1);
            }
            tree.CloseNestedEventItem();
        }
    }
    tree.CloseNestedEventItem();

    for (const auto& [parent, children] : expected) {
        const TEventNodes nodes = tree.Node(parent).Children();
        ASSERT_EQ(nodes.size(), children.size()) << tree.Node(parent).Text();
        size_t row = 0;
        for (TEventNode child : nodes) {
            EXPECT_EQ(child.Id(), children[row]);
            EXPECT_EQ(nodes[row], child);
            EXPECT_EQ(child.Row(), static_cast<int>(row));
            EXPECT_EQ(child.Parent().Id(), parent);
            ++row;
        }
    }
    const TEventNodes posts = tree.Items()[0].Children();
    EXPECT_EQ(posts.back().Text(), "Post 2999");
    EXPECT_EQ(posts[2999].Row(), 2999);
}

// Texts short and long, kept in shared blocks and in blocks of their own, each read back as given;
// and again after the tree was cleared and filled anew.
TEST(EventTree, EveryTextReadsBackWhateverItsLength) {
    TEventTree tree([] {});
    auto textOf = [](int i) {
        const size_t lengths[] = {1, 254, 255, 3000, 20000, 70000};
        return std::string(lengths[i % 6] + i % 7, static_cast<char>('a' + i % 26));
    };
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 600; ++i) tree.reportError(textOf(i), elResult);
        ASSERT_EQ(tree.Items().size(), 600u);
        for (int i = 0; i < 600; ++i) ASSERT_EQ(tree.Items()[i].Text(), textOf(i)) << round << " " << i;
        tree.Clear();
    }
}

}  // namespace
}  // namespace tv
