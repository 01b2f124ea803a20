// The tree view over the program's own rows: what its Qt model answers against the program's tree,
// the batches in which it shows rows as they are added, nothing noted while it cannot be seen,
// following the newest row unless the user has scrolled away, clearing, the rows drawn in tree order
// wherever they are added, and the user's clicks, keys and wheel.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QCursor>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui_test_support.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/fake_clock.h"
#include "platform/gui/form.h"
#include "platform/gui/image_list.h"
#include "platform/gui/tree_rows_view.h"

namespace tv {
namespace {

// A small tree of the test's own, its rows numbered by their nodes' addresses: items may hold rows,
// lines never do.
struct TestRows;
ITreeRows::TRow R(const void* node) {
    return reinterpret_cast<ITreeRows::TRow>(node);
}

struct TestRows : ITreeRows {
    struct Node {
        std::string text;
        int state = 1;
        bool item = true;
        Node* parent = nullptr;
        int index = 0;
        std::vector<std::unique_ptr<Node>> children;
    };
    std::vector<std::unique_ptr<Node>> top;

    const std::vector<std::unique_ptr<Node>>& Under(TRow parent) const {
        return parent ? N(parent).children : top;
    }
    static const Node& N(TRow row) { return *reinterpret_cast<const Node*>(row); }
    Node* Add(Node* parent, std::string text, bool item = true, int state = 1) {
        auto& list = parent ? parent->children : top;
        list.push_back(
            std::make_unique<Node>(Node{std::move(text), state, item, parent, int(list.size()), {}}));
        return list.back().get();
    }

    int RowCount(TRow parent) const override { return static_cast<int>(Under(parent).size()); }
    TRow RowAt(TRow parent, int index) const override { return R(Under(parent)[index].get()); }
    TRow ParentOf(TRow row) const override { return R(N(row).parent); }
    int IndexOf(TRow row) const override { return N(row).index; }
    std::string_view TextOf(TRow row) const override { return N(row).text; }
    int StateIndexOf(TRow row) const override { return N(row).state; }
    bool MayHaveRows(TRow row) const override { return N(row).item; }
};

// A shown view over a tree the test grows, its model checked by Qt's own model tester throughout.
struct ShownView {
    TestRows rows;
    std::unique_ptr<TForm> form = std::make_unique<TForm>();
    TTreeRowsView* view;
    std::unique_ptr<QAbstractItemModelTester> tester;

    explicit ShownView(bool show = true) {
        form->SetBounds(0, 0, 300, 200);
        view = new TTreeRowsView(form.get());
        view->SetParent(form.get());
        view->SetAlign(alClient);
        view->SetRows(&rows);
        tester = std::make_unique<QAbstractItemModelTester>(
            Tree()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        if (show) form->Show();
    }
    ~ShownView() { tester.reset(); }
    QAbstractItemView* Tree() const { return static_cast<QAbstractItemView*>(view->Widget()); }
    TestRows::Node* Add(TestRows::Node* parent, std::string text, bool item = true, int state = 1) {
        TestRows::Node* node = rows.Add(parent, std::move(text), item, state);
        view->RowAdded(R(node));
        return node;
    }
};

// The rows the view shows, through its Qt model: two blanks per level, "[state] text"; each row's
// parent checked against the row it is under.
std::vector<std::string> Shown(QAbstractItemModel& model, const QModelIndex& parent = {}, int depth = 0) {
    std::vector<std::string> out;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex at = model.index(r, 0, parent);
        EXPECT_EQ(model.parent(at), parent) << at.data().toString().toStdString();
        out.push_back(std::string(2 * depth, ' ') + "[" +
                      std::to_string(at.data(TTreeRowsView::kStateIndexRole).toInt()) + "] " +
                      at.data().toString().toStdString());
        for (auto& line : Shown(model, at, depth + 1)) out.push_back(line);
    }
    return out;
}

// The test's tree in the same form.
std::vector<std::string> Held(const std::vector<std::unique_ptr<TestRows::Node>>& nodes, int depth = 0) {
    std::vector<std::string> out;
    for (const auto& n : nodes) {
        out.push_back(std::string(2 * depth, ' ') + "[" + std::to_string(n->state) + "] " + n->text);
        for (auto& line : Held(n->children, depth + 1)) out.push_back(line);
    }
    return out;
}

TEST(TreeRowsView, ShowsTheProgramsRowsInBatchesAndTheirChangesInPlace) {
    ShownView v;
    auto* file = v.Add(nullptr, "kunder.xml");
    auto* customer = v.Add(file, "Kund 1");
    v.Add(customer, "Lägger till", false, 8);
    auto* number = v.Add(customer, "Kundnummer [1001]", false, 4);
    EXPECT_EQ(v.view->ShownRowCount(0), 0) << "rows wait for the batch";
    v.view->ShowChanges();
    EXPECT_EQ(Shown(*v.Tree()->model()), Held(v.rows.top));
    EXPECT_TRUE(v.view->Expanded(R(file)));
    EXPECT_TRUE(v.view->Expanded(R(customer))) << "a parent opens when rows come under it";

    // Rows under several parents in one batch, interleaved, and a changed text and state.
    auto* second = v.Add(file, "Kund 2");
    v.Add(second, "Lägger till", false, 8);
    v.Add(customer, "sent", false, 3);
    auto* third = v.Add(file, "Kund 3");
    v.Add(third, "Kunde inte spara", false, 2);
    v.Add(nullptr, "Avslutad");
    number->text = "Kundnummer [1001] - ändrad";
    number->state = 2;
    v.view->RowChanged(R(number));
    EXPECT_EQ(v.view->ShownRowCount(R(file)), 1);
    v.view->ShowChanges();
    EXPECT_EQ(Shown(*v.Tree()->model()), Held(v.rows.top));
    EXPECT_EQ(v.Tree()->model()->index(0, 0).data(Qt::ToolTipRole).toString(), "kunder.xml")
        << "a text cut short shows whole in the tool tip";

    // A user's collapse holds until rows come under the item again.
    v.view->SetExpanded(R(second), false);
    v.view->ShowChanges();
    EXPECT_FALSE(v.view->Expanded(R(second)));
    v.Add(second, "Kundnummer [1002]", false, 4);
    v.view->ShowChanges();
    EXPECT_TRUE(v.view->Expanded(R(second)));
}

TEST(TreeRowsView, ChangesAreShownByThemselvesAfterTheBatchTime) {
    ShownView v;
    v.view->SetBatchMs(10);
    int shown = 0;
    v.view->OnChangesShown = [&](TObject*) { ++shown; };
    v.Add(nullptr, "Start ");
    v.Add(nullptr, "Avslutad");
    EXPECT_TRUE(test::WaitUntil([&] { return v.view->ShownRowCount(0) == 2; }));
    EXPECT_EQ(shown, 1) << "one batch for both rows";
    v.view->RequestChanges();
    EXPECT_TRUE(test::WaitUntil([&] { return shown == 2; })) << "asked for without a change of the rows";
}

// A job that adds rows faster than the view shows them (a check of a hundred thousand records in a
// second): each showing tells the widget of a part, the rest follows at the next handlings of
// messages, and the lines a job adds under its newest items come with them, in one run. The parts
// are drawn together when the view has caught up (the scroll bar laid out once, the window's other
// parts told once), or a batch time after it began to catch up.
TEST(TreeRowsView, RowsAddedFasterThanTheViewShowsThemAreShownAPartAtATime) {
    TFakeClock clock;
    TTimerClockScope scope(clock);
    ShownView v;
    const int batchMs = 10;
    v.view->SetBatchMs(batchMs);
    const int part = 5;
    v.view->SetRowsPerShowing(part);
    auto* file = v.Add(nullptr, "kunder.xml");
    v.view->ShowChanges();
    std::vector<int> shownEachTime;
    v.view->OnChangesShown = [&](TObject*) { shownEachTime.push_back(v.view->ShownRowCount(R(file))); };
    int inserts = 0;
    QObject::connect(v.Tree()->model(), &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    int layouts = 0;
    QObject::connect(v.Tree()->verticalScrollBar(), &QScrollBar::rangeChanged, [&] { ++layouts; });
    int customers = 2 * part + 3;
    auto addCustomers = [&](int from, int to) {
        TestRows::Node* newest = nullptr;
        for (int i = from; i < to; ++i) {
            auto* customer = v.Add(file, "Kund " + std::to_string(i));
            v.Add(customer, "Lägger till", false, 8);
            newest = v.Add(customer, "Kundnummer [" + std::to_string(1000 + i) + "]", false, 4);
        }
        return newest;
    };
    TestRows::Node* newest = addCustomers(0, customers);
    EXPECT_TRUE(test::WaitUntil([&] { return v.view->ShownRowCount(R(file)) == customers; }));
    EXPECT_EQ(shownEachTime, std::vector<int>{customers}) << "the time stood still: drawn once, caught up";
    EXPECT_EQ(inserts, 3) << "a customer's lines come with its item";
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(Shown(*v.Tree()->model()), Held(v.rows.top));
    EXPECT_TRUE(v.view->RowInView(R(newest)));

    // A batch time passes at each handling of messages: a part is drawn before the view has caught
    // up, and the newest row is in view at the end.
    shownEachTime.clear();
    newest = addCustomers(customers, 2 * customers);
    customers *= 2;
    QElapsedTimer waited;
    waited.start();
    while (v.view->ShownRowCount(R(file)) < customers && waited.elapsed() < 2000) {
        clock.Advance(batchMs);
        QCoreApplication::processEvents();
    }
    ASSERT_GE(shownEachTime.size(), 2u);
    EXPECT_LT(shownEachTime.front(), customers);
    EXPECT_EQ(shownEachTime.back(), customers);
    EXPECT_TRUE(v.view->RowInView(R(newest)));

    // A line under an item shown and one under an item still waiting, and a change of each, in
    // one batch larger than a part.
    auto* shownCustomer = file->children.back().get();
    for (int i = 0; i < part; ++i) v.Add(file, "Kund " + std::to_string(customers + i));
    auto* waiting = v.Add(file, "Kund sist");
    auto* waitingLine = v.Add(waiting, "Lägger till", false, 8);
    auto* shownLine = v.Add(shownCustomer, "Kunde inte spara", false, 2);
    shownCustomer->state = 2;
    v.view->RowChanged(R(shownCustomer));
    waitingLine->state = 3;
    v.view->RowChanged(R(waitingLine));
    EXPECT_TRUE(test::WaitUntil([&] { return v.view->ShownRowCount(R(file)) == customers + part + 1; }));
    EXPECT_EQ(Shown(*v.Tree()->model()), Held(v.rows.top));
    EXPECT_TRUE(v.view->Expanded(R(waiting)));
    EXPECT_TRUE(v.view->RowInView(R(shownLine))) << "the newest row, once every row is shown";
}

// A row that waited (its lines coming with it) has been told of once its batch is shown: a line
// added under it after the showing is a change of its own, whether the row was the one added last
// or the parent of the line added last.
TEST(TreeRowsView, RowsUnderARowThatWaitedAreShownOnceTheRowIs) {
    for (const int linesBefore : {0, 1, 2}) {
        SCOPED_TRACE(linesBefore);
        ShownView v;
        auto* file = v.Add(nullptr, "kunder.xml");
        v.view->ShowChanges();
        auto* customer = v.Add(file, "Kund 1");
        for (int i = 0; i < linesBefore; ++i) v.Add(customer, "Lägger till", false, 8);
        EXPECT_EQ(v.view->ShownRowCount(R(file)), 0);
        v.view->ShowChanges();
        EXPECT_EQ(v.view->ShownRowCount(R(customer)), linesBefore);
        auto* line = v.Add(customer, "Kundnummer [1001]", false, 4);
        EXPECT_EQ(v.view->ShownRowCount(R(customer)), linesBefore) << "waits for the batch";
        v.view->ShowChanges();
        EXPECT_EQ(Shown(*v.Tree()->model()), Held(v.rows.top));
        EXPECT_TRUE(v.view->RowInView(R(line)));
    }
}

TEST(TreeRowsView, AViewNobodyCanSeeNotesNothingAndShowsTheWholeTreeWhenShown) {
    ShownView v(false);
    EXPECT_FALSE(v.view->Live());
    auto* file = v.Add(nullptr, "kunder.xml");
    for (int i = 0; i < 50; ++i) v.Add(v.Add(file, "Kund " + std::to_string(i)), "Lägger till", false, 8);
    v.view->ShowChanges();
    EXPECT_EQ(v.Tree()->model()->rowCount(), 0);
    v.form->Show();
    EXPECT_TRUE(v.view->Live());
    EXPECT_EQ(Shown(*v.Tree()->model()), Held(v.rows.top));
    EXPECT_TRUE(v.view->Expanded(R(file->children.back().get())));
    EXPECT_TRUE(v.view->RowInView(R(file->children.back()->children.back().get())))
        << "the newest row in view";
    v.form->Hide();
    EXPECT_FALSE(v.view->Live());
    EXPECT_EQ(v.Tree()->model()->rowCount(), 0);
}

TEST(TreeRowsView, FollowsTheNewestRowUnlessTheUserHasScrolledAway) {
    ShownView v;
    auto* file = v.Add(nullptr, "kunder.xml");
    auto addCustomers = [&](int from, int to) {
        TestRows::Node* last = nullptr;
        for (int i = from; i < to; ++i)
            last = v.Add(v.Add(file, "Kund " + std::to_string(i)), "rad", false, 4);
        v.view->ShowChanges();
        return last;
    };
    const TestRows::Node* newest = addCustomers(0, 100);
    EXPECT_TRUE(v.view->FollowsNewest());
    EXPECT_TRUE(v.view->RowInView(R(newest)));

    // The user scrolls up with the wheel: the rows added next stay out of view.
    QScrollBar* bar = v.Tree()->verticalScrollBar();
    QWheelEvent up(QPointF(50, 50), v.Tree()->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                   QPoint(0, 120 * 20), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v.Tree()->viewport(), &up);
    ASSERT_LT(bar->value(), bar->maximum());
    EXPECT_FALSE(v.view->FollowsNewest());
    const int kept = bar->value();
    newest = addCustomers(100, 150);
    EXPECT_EQ(bar->value(), kept);
    EXPECT_FALSE(v.view->RowInView(R(newest)));

    // Back at the end, the view follows again.
    bar->setValue(bar->maximum());
    EXPECT_TRUE(v.view->FollowsNewest());
    newest = addCustomers(150, 160);
    EXPECT_TRUE(v.view->RowInView(R(newest)));
}

// Where the pointer is, the display server answers only when it gets to it: the view that follows a
// job's newest row scrolls many times a second and never asks (a slow answer stopped the window).
TEST(TreeRowsView, FollowingTheNewestRowNeverAsksWhereThePointerIs) {
    ShownView v;
    QCursor::setPos(v.Tree()->viewport()->mapToGlobal(v.Tree()->viewport()->rect().center()));
    int entered = 0;
    QObject::connect(v.Tree(), &QAbstractItemView::entered, [&] { ++entered; });
    auto* file = v.Add(nullptr, "kunder.xml");
    const QScrollBar* bar = v.Tree()->verticalScrollBar();
    for (int batch = 0; batch < 5; ++batch) {
        for (int i = 0; i < 20; ++i) v.Add(file, "Kund " + std::to_string(batch * 20 + i), false);
        v.view->ShowChanges();
    }
    ASSERT_GT(bar->value(), 0);
    EXPECT_EQ(entered, 0);
}

TEST(TreeRowsView, ClearingForgetsEveryRowAtOnceAndFollowsAgain) {
    ShownView v;
    auto* file = v.Add(nullptr, "kunder.xml");
    for (int i = 0; i < 100; ++i) v.Add(file, "Kund " + std::to_string(i), false);
    v.view->ShowChanges();
    v.view->SetSelected(R(file->children[3].get()));
    v.Tree()->verticalScrollBar()->setValue(0);
    EXPECT_FALSE(v.view->FollowsNewest());
    v.Add(file, "väntar", false);

    // As the program's tree does it: empty first, the old rows still there while the view hears.
    auto old = std::move(v.rows.top);
    v.rows.top.clear();
    v.view->RowsCleared();
    old.clear();
    EXPECT_EQ(v.Tree()->model()->rowCount(), 0);
    EXPECT_EQ(v.view->Selected(), 0u);
    EXPECT_TRUE(v.view->FollowsNewest());
    v.view->ShowChanges();
    EXPECT_EQ(v.Tree()->model()->rowCount(), 0) << "what waited went with the rows";
    v.Add(nullptr, "Start ");
    v.view->ShowChanges();
    EXPECT_EQ(Shown(*v.Tree()->model()), (std::vector<std::string>{"[1] Start "}));
}

// What the view draws, top to bottom: two blanks per level, the text. The first row drawn is a top
// row, its text indented by one step (where its branch picture goes).
std::vector<std::string> Drawn(const ShownView& v) {
    std::vector<std::string> out;
    const QAbstractItemView& tree = *v.Tree();
    const QRect first = tree.visualRect(tree.indexAt(QPoint(1, 1)));
    if (!first.isValid()) return out;
    const int indent = first.x();
    for (int y = first.height() / 2; y < tree.viewport()->height(); y += first.height()) {
        const QModelIndex at = tree.indexAt(QPoint(1, y));
        if (!at.isValid()) break;
        const int level = tree.visualRect(at).x() / indent - 1;
        out.push_back(std::string(2 * level, ' ') + at.data().toString().toStdString());
    }
    return out;
}

TEST(TreeRowsView, DrawsTheRowsInTreeOrderWhereverTheyAreAddedAndOpensAndClosesThem) {
    ShownView v;
    v.form->SetBounds(0, 0, 300, 600);
    auto* a = v.Add(nullptr, "A");
    auto* a1 = v.Add(a, "a1");
    v.Add(a, "a2", false);
    auto* b = v.Add(nullptr, "B");
    v.Add(b, "b1", false);
    v.view->ShowChanges();
    // Rows under the newest branch follow it; rows under an older one go into the middle.
    v.Add(b, "b2", false);
    v.Add(a, "a3", false);
    v.Add(a1, "a1x", false);
    v.Add(nullptr, "C");
    v.view->ShowChanges();
    const std::vector<std::string> all{"A", "  a1", "    a1x", "  a2", "  a3", "B", "  b1", "  b2", "C"};
    EXPECT_EQ(Drawn(v), all);

    // A click on A's branch picture closes it, another opens it again.
    const QRect aRow = v.Tree()->visualRect(v.Tree()->model()->index(0, 0));
    const QPoint branch(aRow.x() / 2, aRow.center().y());
    QTest::mouseClick(v.Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, branch);
    EXPECT_FALSE(v.view->Expanded(R(a)));
    EXPECT_EQ(Drawn(v), (std::vector<std::string>{"A", "B", "  b1", "  b2", "C"}));
    EXPECT_EQ(v.view->Selected(), 0u) << "a click on the branch picture chooses no row";
    QTest::mouseClick(v.Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, branch);
    EXPECT_EQ(Drawn(v), all);

    // The keys: Left closes an open row, Right opens it, Down goes to the next row drawn.
    v.view->SetSelected(R(b));
    v.Tree()->setFocus();
    QTest::keyClick(v.Tree(), Qt::Key_Left);
    EXPECT_FALSE(v.view->Expanded(R(b)));
    QTest::keyClick(v.Tree(), Qt::Key_Down);
    EXPECT_EQ(v.view->Selected(), R(v.rows.top[2].get())) << "past B's closed rows to C";
    QTest::keyClick(v.Tree(), Qt::Key_Up);
    QTest::keyClick(v.Tree(), Qt::Key_Right);
    EXPECT_TRUE(v.view->Expanded(R(b)));
    QTest::keyClick(v.Tree(), Qt::Key_Down);
    EXPECT_EQ(v.view->Selected(), R(b->children[0].get()));
    QTest::keyClick(v.Tree(), Qt::Key_Left);
    EXPECT_EQ(v.view->Selected(), R(b)) << "Left on a row without rows goes to its parent";

    // A row the user closed opens again when rows come under it.
    v.view->SetExpanded(R(a1), false);
    EXPECT_EQ(Drawn(v), (std::vector<std::string>{"A", "  a1", "  a2", "  a3", "B", "  b1", "  b2", "C"}));
    v.Add(a1, "a1y", false);
    v.view->ShowChanges();
    EXPECT_EQ(Drawn(v), (std::vector<std::string>{"A", "  a1", "    a1x", "    a1y", "  a2", "  a3", "B",
                                                  "  b1", "  b2", "C"}));
}

TEST(TreeRowsView, ADoubleClickOnARowChoosesItAndTellsTheProgram) {
    ShownView v;
    auto* file = v.Add(nullptr, "kunder.xml");
    auto* line = v.Add(file, "Skriver fil : [kunder.xml]", false);
    v.view->ShowChanges();
    auto* states = new TImageList(v.form.get());
    TBitmap strip;
    strip.SetSize(16 * 10, 16);
    states->Add(&strip, nullptr);
    v.view->SetStateImages(states);
    EXPECT_FALSE(v.Tree()->model()->index(0, 0).data(Qt::DecorationRole).isNull()) << "the state picture";

    std::vector<ITreeRows::TRow> clicked;
    v.view->OnDblClick = [&](TObject*) { clicked.push_back(v.view->Selected()); };
    const QRect at = v.Tree()->visualRect(v.Tree()->model()->index(0, 0, v.Tree()->model()->index(0, 0)));
    QTest::mouseClick(v.Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
    QTest::mouseDClick(v.Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
    EXPECT_EQ(clicked, std::vector<ITreeRows::TRow>{R(line)});
    EXPECT_EQ(v.view->GetRowAt(at.center().x(), at.center().y()), R(line));
}

}  // namespace
}  // namespace tv
