// The grid as a table for the export and the report.
#include "grid_test_support.h"

#include "grid/grid_table_source.h"

#include <gtest/gtest.h>

using namespace grid_test;

namespace {

// Every row of the table as "a|b|c" lines.
QString tableRows(const TableSource &table)
{
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < table.visibleColumnCount(); ++col)
            cells.append(table.cellText(col, row));
        rows.append(cells.join(u'|'));
    }
    return rows.join(u'\n');
}

} // namespace

TEST(GridTableSource, shouldShowTheVisibleColumnsInTheirOrderWithEventTexts)
{
    // Given four logical columns, one hidden, one dragged and one served by the content event
    auto grid = makeSortGrid(4, 3);
    const char16_t *titles[] = { u"ID", u"Indeks", u"Nazwa", u"Ilość" };
    for (int colAbs = 0; colAbs < 4; ++colAbs) {
        grid->SetCellsAbs(colAbs, 0, QString::fromUtf16(titles[colAbs]));
        grid->SetColWidthsAbs(colAbs, 30 + 10 * colAbs);
        for (int row = 1; row < 3; ++row)
            grid->SetCellsAbs(colAbs, row, QStringLiteral("c%1r%2").arg(colAbs).arg(row));
    }
    grid->ColumnProps(3).ContentByEvents = true;
    grid->OnGetCellContent = [](const TVisGrid &, int colAbs, int row, QString &content, bool &handled) {
        if (row > 0) {
            content = QStringLiteral("ev%1r%2").arg(colAbs).arg(row);
            handled = true;
        }
    };
    grid->SetColVisible(1, false);
    grid->MoveColumn(2, 1);

    // When it is read as a table
    const GridTableSource table(*grid);

    // Then only the shown columns come, in the dragged order, with the event's texts
    EXPECT_EQ(tableRows(table), QStringLiteral("ID|Ilość|Nazwa\nc0r1|ev3r1|c2r1\nc0r2|ev3r2|c2r2"));
    EXPECT_EQ(table.columnWidth(1), 60);
    EXPECT_EQ(table.columnWidth(2), 50);
}

TEST(GridTableSource, shouldTakeFontsAndAlignmentsFromTheColumns)
{
    auto grid = makeSortGrid(3, 2);
    QFont gridFont(QStringLiteral("DejaVu Sans"));
    gridFont.setPointSize(10);
    grid->setFont(gridFont);
    TColumnProperties &props = grid->ColumnProps(2);
    props.Alignment = taRightJustify;
    props.TitleAlignment = taLeftJustify;
    props.Font.setBold(true);
    props.Font.setPointSize(9);
    props.TitleFont.setFamily(QStringLiteral("DejaVu Serif"));

    const GridTableSource table(*grid);

    EXPECT_EQ(table.font().family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(table.font().pointSize, 10);
    EXPECT_TRUE(table.columnFont(2).bold);
    EXPECT_EQ(table.columnFont(2).pointSize, 9);
    EXPECT_EQ(table.titleFont(2).family, QStringLiteral("DejaVu Serif"));
    EXPECT_FALSE(table.titleFont(1).bold);
    EXPECT_EQ(table.columnAlignment(2), Qt::AlignRight);
    EXPECT_EQ(table.titleAlignment(2), Qt::AlignLeft);
    EXPECT_EQ(table.columnAlignment(1), Qt::AlignLeft);
    EXPECT_EQ(table.titleAlignment(1), Qt::AlignHCenter);
}
