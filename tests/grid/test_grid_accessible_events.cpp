// The events of the grid's accessible table, seen as an assistive tool sees them: Qt
// reports them only while such a tool listens, so this test runs with a live accessibility
// bus on a private X server (tests/common/with_atspi_bus.sh).
#include "grid_test_support.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <vector>

using namespace grid_test;

namespace {

// One event as the update handler saw it.
struct SeenEvent
{
    QAccessible::Event type;
    int child;
    int change; // modelChangeType of a table change, else -1
    int firstRow;
    int lastRow;
};

std::vector<SeenEvent> &seenEvents()
{
    static std::vector<SeenEvent> events;
    return events;
}

void recordEvent(QAccessibleEvent *event)
{
    SeenEvent seen { event->type(), event->child(), -1, -1, -1 };
    if (event->type() == QAccessible::TableModelChanged) {
        const auto *change = static_cast<QAccessibleTableModelChangeEvent *>(event);
        seen.change = change->modelChangeType();
        seen.firstRow = change->firstRow();
        seen.lastRow = change->lastRow();
    }
    seenEvents().push_back(seen);
}

// Listens as an assistive tool would, for the length of a test.
class AccessibleEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        application();
        seenEvents().clear();
        QAccessible::setActive(true);
        // The bridge reaches the bus some time after the application starts.
        QElapsedTimer waited;
        waited.start();
        while (!QAccessible::isActive() && waited.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_TRUE(QAccessible::isActive()) << "no accessibility bus reached";
        m_previous = QAccessible::installUpdateHandler(recordEvent);
    }
    void TearDown() override
    {
        QAccessible::setActive(false);
        QAccessible::installUpdateHandler(m_previous);
        seenEvents().clear();
    }

    static std::vector<SeenEvent> eventsOf(QAccessible::Event type)
    {
        std::vector<SeenEvent> found;
        for (const SeenEvent &e : seenEvents())
            if (e.type == type)
                found.push_back(e);
        return found;
    }

private:
    QAccessible::UpdateHandler m_previous = nullptr;
};

} // namespace

TEST_F(AccessibleEvents, shouldReportTheNewCurrentCellAsFocus)
{
    auto grid = makeTitledGrid(4, 6);
    grid->activateWindow();
    grid->setFocus();
    // The X server gives the window the focus when it gets to it: on a busy machine that
    // takes more than one turn of the event loop.
    QElapsedTimer waited;
    waited.start();
    while (!grid->hasFocus() && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(grid->hasFocus()) << "the grid's window never got the focus";
    seenEvents().clear();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(grid.get(), &down);
    ASSERT_EQ(grid->Row(), 2);

    const std::vector<SeenEvent> focus = eventsOf(QAccessible::Focus);
    ASSERT_EQ(focus.size(), 1u);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid.get());
    EXPECT_EQ(iface->child(focus[0].child), iface->tableInterface()->cellAt(1, 1));
    EXPECT_EQ(nameOf(iface->child(focus[0].child)), QStringLiteral("r2c1"));
    EXPECT_FALSE(eventsOf(QAccessible::SelectionWithin).empty());
}

TEST_F(AccessibleEvents, shouldReportRowsAddedAndRemoved)
{
    auto grid = makeTitledGrid(3, 4);
    QAccessibleTableInterface *table = tableOf(*grid);
    QAccessibleInterface *lastCell = table->cellAt(2, 1);
    ASSERT_TRUE(lastCell->isValid());
    seenEvents().clear();

    grid->SetRowCountEx(7);
    std::vector<SeenEvent> changes = eventsOf(QAccessible::TableModelChanged);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].change, QAccessibleTableModelChangeEvent::RowsInserted);
    EXPECT_EQ(changes[0].firstRow, 3);
    EXPECT_EQ(changes[0].lastRow, 5);
    EXPECT_EQ(table->rowCount(), 6);

    seenEvents().clear();
    grid->SetRowCountEx(3);
    changes = eventsOf(QAccessible::TableModelChanged);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].change, QAccessibleTableModelChangeEvent::RowsRemoved);
    EXPECT_EQ(changes[0].firstRow, 2);
    EXPECT_EQ(changes[0].lastRow, 5);
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->cellAt(2, 1), nullptr);

    seenEvents().clear();
    grid->SetColVisible(2, false);
    changes = eventsOf(QAccessible::TableModelChanged);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes[0].change, QAccessibleTableModelChangeEvent::ModelReset);
    EXPECT_EQ(table->columnCount(), 2);
}

TEST_F(AccessibleEvents, shouldReportAChangedCellAndABulkChange)
{
    auto grid = makeTitledGrid(3, 4);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid.get());
    seenEvents().clear();

    grid->SetCellsAbs(2, 3, QStringLiteral("nowy"));
    std::vector<SeenEvent> names = eventsOf(QAccessible::NameChanged);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(iface->child(names[0].child), iface->tableInterface()->cellAt(2, 2));
    EXPECT_EQ(nameOf(iface->child(names[0].child)), QStringLiteral("nowy"));

    // A title is a header's name.
    seenEvents().clear();
    grid->SetCellsAbs(1, 0, QStringLiteral("Ilość"));
    names = eventsOf(QAccessible::NameChanged);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].child, 1);
    EXPECT_EQ(nameOf(iface->child(1)), QStringLiteral("Ilość"));

    // A framed bulk change, as when the owner's data changed, is one change of all rows.
    seenEvents().clear();
    grid->SetUpdateState(true);
    grid->SetCellsAbs(1, 1, QStringLiteral("a"));
    grid->SetCellsAbs(1, 2, QStringLiteral("b"));
    EXPECT_TRUE(seenEvents().empty());
    grid->SetUpdateState(false);
    const std::vector<SeenEvent> changes = eventsOf(QAccessible::TableModelChanged);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].change, QAccessibleTableModelChangeEvent::DataChanged);
    EXPECT_EQ(changes[0].firstRow, 0);
    EXPECT_EQ(changes[0].lastRow, 2);
    EXPECT_TRUE(eventsOf(QAccessible::NameChanged).empty());
}

// Qt keeps the first interface made for an object: one asked for while the grid is still
// being built would be a plain scroll area's for good.
TEST_F(AccessibleEvents, shouldAnswerWithTheTableForAGridMadeWhileAToolListens)
{
    auto grid = makeTitledGrid(3, 4);
    QAccessibleTableInterface *table = tableOf(*grid);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(nameOf(table->cellAt(0, 1)), QStringLiteral("r1c1"));
}
