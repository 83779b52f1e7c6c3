// Row operations, sorting by a column with its undo, click sorting, text files and the
// index column of the sort grid.
#include "grid_test_support.h"

#include "data/errors.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace grid_test;

namespace {

// Texts of a visible column from the first data row down, e.g. "9|10|100".
QString column(const TSortGrid &grid, int col)
{
    // Rows run from the first row below the fixed rows to the last. Cells are read by visible
    // column, and an empty cell shows as nothing between bars, as in "a||b|c".
    QStringList texts;
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row)
        texts.append(grid.CellsVis(col, row));
    return texts.join(u'|');
}

// A grid of 4 logical columns whose data rows are given as "a;b;c" (column 0 is fixed).
std::unique_ptr<TSortGrid> makeTable(const std::vector<const char *> &rows)
{
    // Row 0 gets the titles "K1" to "K3", and column 0 numbers the data rows 1 to n. Each data
    // row's ';' parts fill columns 1 onward; a row with fewer parts leaves the rest empty, so "a"
    // fills only column 1.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    auto grid = makeSortGrid(4, int(rows.size()) + 1, 400, 400);
    for (int c = 1; c < 4; ++c)
        grid->SetCellsAbs(c, 0, QStringLiteral("K%1").arg(c));
    for (int r = 0; r < int(rows.size()); ++r) {
        grid->SetCellsAbs(0, r + 1, QString::number(r + 1));
        const QStringList cells = QString::fromUtf8(rows[size_t(r)]).split(u';');
        for (int c = 0; c < cells.size(); ++c)
            grid->SetCellsAbs(c + 1, r + 1, cells[c]);
    }
    return grid;
}

TSortOptions detect(bool descending = false)
{
    // Only Descending is set; every other sort option keeps the TSortOptions default.
    TSortOptions options;
    options.Descending = descending;
    return options;
}

struct SortCase
{
    const char *name;
    std::vector<const char *> rows;
    bool descending;
    // The style DetectSortStyle(1) must report for the unsorted rows.
    TSortStyle detected;
    const char *sorted; // column 1 after the sort
    const char *tags; // column 2 after the sort: where each row came from
};

class SortByColumn : public ::testing::TestWithParam<SortCase>
{
};

} // namespace

TEST_P(SortByColumn, shouldDetectTheKindAndMoveWholeRows)
{
    const SortCase &c = GetParam();
    auto grid = makeTable(c.rows);

    // Detection is asked for before sorting, so it sees the column in its original order.
    const TSortStyle detected = grid->DetectSortStyle(1);
    grid->SortByColumn(1, detect(c.descending));

    EXPECT_EQ(detected, c.detected) << c.name;
    EXPECT_EQ(column(*grid, 1), QString::fromUtf8(c.sorted)) << c.name;
    EXPECT_EQ(column(*grid, 2), QString::fromUtf8(c.tags)) << c.name;
}

// One empty cell makes the column sort as text, so "10" comes before "9". Equal keys keep their
// order in both directions: descending gives 2, 4 then 1, 3, not the ascending list reversed.
// Code-point order would put "Klej" first and "kabel" last, but the expected language order is
// "kabel|Kątownik|Klej".
INSTANTIATE_TEST_SUITE_P(SortGridRows, SortByColumn,
    ::testing::Values(
        SortCase { "numbers", { "10;a", "9;b", "100;c" }, false, sortNumber, "9|10|100", "b|a|c" },
        SortCase { "numbers descending", { "10;a", "9;b", "100;c" }, true, sortNumber, "100|10|9", "c|a|b" },
        SortCase {
            "an empty cell sorts as text", { "10;a", ";b", "9;c" }, false, sortText, "|10|9", "b|a|c" },
        SortCase { "equal keys keep their order", { "x;1", "y;2", "x;3", "y;4" }, false, sortText, "x|x|y|y",
            "1|3|2|4" },
        SortCase {
            "and descending too", { "x;1", "y;2", "x;3", "y;4" }, true, sortText, "y|y|x|x", "2|4|1|3" },
        SortCase { "dates", { "20.4.2024;a", "9.1.2024;b", "1.12.2023;c" }, false, sortDateTime,
            "1.12.2023|9.1.2024|20.4.2024", "c|b|a" },
        SortCase { "words in the language's order", { "Klej;a", "Kątownik;b", "kabel;c" }, false, sortText,
            "kabel|Kątownik|Klej", "c|b|a" }));

TEST(SortGridRows, shouldTakeTheCurrentCellWithItsRowAndBringAllBackOnUnsort)
{
    // Given rows whose current cell is the row holding "100"
    auto grid = makeTable({ "10;a", "9;b", "100;c", "1;d" });
    // Row 3 holds "100". A descending sort of 10, 9, 100, 1 puts it first, so the current cell
    // must follow it to (2, 1).
    grid->FocusCell(2, 3, true);
    const QString before = column(*grid, 1) + u'/' + column(*grid, 2);

    // When sorted descending, then unsorted
    grid->SortByColumn(1, detect(true));
    const QPoint afterSort(grid->Col(), grid->Row());
    // SortKept is true after the sort, showing the grid keeps what Unsort needs. Unsort then puts
    // rows and current cell back and drops those entries.
    const bool kept = grid->SortKept();
    grid->Unsort();

    // Then the current cell went along, and everything came back
    EXPECT_EQ(afterSort, QPoint(2, 1));
    EXPECT_TRUE(kept);
    EXPECT_EQ(column(*grid, 1) + u'/' + column(*grid, 2), before);
    EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(2, 3));
    EXPECT_FALSE(grid->SortKept()) << "the entries are gone after Unsort";
}

TEST(SortGridRows, shouldRefuseToUnsortAfterARowWasAdded)
{
    auto grid = makeTable({ "2;a", "1;b" });
    grid->SortByColumn(1, detect());

    // Inserting a row after the sort makes Unsort refuse. SortKept turns false, and the rows stay
    // sorted with the new empty row between them: "1||2".
    grid->InsertRow(2);
    grid->Unsort();

    EXPECT_FALSE(grid->SortKept());
    EXPECT_EQ(column(*grid, 1), QStringLiteral("1||2"));
}

TEST(SortGridRows, shouldMoveTheTextsOfHiddenColumnsWithTheirRows)
{
    auto grid = makeTable({ "2;a;x", "1;b;y", "3;c;z" });
    // Column 3 is hidden during the sort. Its texts still travel with their rows: sorting 2, 1, 3
    // makes x, y, z into "y|x|z".
    grid->SetColVisible(3, false);

    grid->SortByColumn(1, detect());
    grid->SetColVisible(3, true);

    // AbsToVisible maps absolute column 3 to its visible index now that it is shown again.
    EXPECT_EQ(column(*grid, grid->AbsToVisible(3)), QStringLiteral("y|x|z"));
}

TEST(SortGridRows, shouldSortNothingWhileTheEditorIsOpenOrWithOneDataRow)
{
    auto one = makeTable({ "2;a" });
    // With one data row there is nothing to sort, and SortKept stays false.
    one->SortByColumn(1, detect());
    EXPECT_FALSE(one->SortKept());

    auto grid = makeTable({ "2;a", "1;b" });
    grid->SetOptions(grid->Options() | goEditing);
    QApplication::setActiveWindow(grid.get());
    grid->setFocus();
    // The key goes straight to the grid, which has the focus. F2 opens the editor, and the sort
    // below must leave "2|1" as it is.
    QTest::keyClick(grid.get(), Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    grid->SortByColumn(1, detect());
    EXPECT_EQ(column(*grid, 1), QStringLiteral("2|1"));
}

TEST(SortGridRows, shouldLetOnBeginSortChangeTheOptions)
{
    auto grid = makeTable({ "b;1", "a;2", "c;3" });
    std::vector<int> calls;
    // The options arrive by reference, so setting Descending here turns the ascending request into
    // "c|b|a". The OnEndSort entry is stored negated, so the list also shows the order: begin 1,
    // then end -1.
    grid->OnBeginSort = [&](TSortGrid &, int col, TSortOptions &options) {
        calls.push_back(col);
        options.Descending = true;
    };
    grid->OnEndSort = [&](TSortGrid &, int col) { calls.push_back(-col); };

    grid->SortByColumn(1, detect());

    EXPECT_EQ(column(*grid, 1), QStringLiteral("c|b|a"));
    EXPECT_EQ(calls, (std::vector<int> { 1, -1 }));
}

struct ClickCase
{
    const char *name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    bool clickSorting;
    int row;
    // Whether OnClickSort is expected. descending is the value the handler must see: a right click
    // asks for descending.
    bool raised;
    bool descending;
};

class ClickSorting : public ::testing::TestWithParam<ClickCase>
{
};

TEST_P(ClickSorting, shouldAskTheHandlerOnAReleaseInATitle)
{
    const ClickCase &c = GetParam();
    auto grid = makeTable({ "b;1", "a;2", "c;3" });
    grid->SetClickSorting(c.clickSorting);
    grid->SetCaseSensitive(true);
    QApplication::setActiveWindow(grid.get());
    grid->setFocus();
    std::vector<std::tuple<int, int, bool, bool, bool>> asked;
    // The handler records the options it was given and whether the wait cursor was showing while
    // it ran. It then sorts with those options itself.
    grid->OnClickSort = [&](TSortGrid &sender, int col, int row, TSortOptions &options) {
        asked.emplace_back(col, row, options.Descending, options.CaseSensitive,
            QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        EXPECT_EQ(options.SortStyle, sortDetect);
        sender.SortByColumn(col, options);
    };

    const QPoint pos = grid->CellRect(1, c.row).center();
    // Press and release are sent as separate events at the centre of the clicked cell, so the
    // handler is raised by the release.
    sendMouse(grid->viewport(), QEvent::MouseButtonPress, pos, c.button, c.modifiers);
    sendMouse(grid->viewport(), QEvent::MouseButtonRelease, pos, c.button, c.modifiers);

    ASSERT_EQ(asked.size(), c.raised ? 1u : 0u) << c.name;
    // Once the release is handled, no override cursor may remain, whether or not the handler ran.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name;
    if (c.raised) {
        const auto [col, row, descending, caseSensitive, waitCursor] = asked.front();
        EXPECT_EQ(QPoint(col, row), QPoint(1, 0)) << c.name;
        EXPECT_EQ(descending, c.descending) << c.name;
        // CaseSensitive reaches the handler as true because SetCaseSensitive(true) was called on
        // the grid.
        EXPECT_TRUE(caseSensitive) << c.name;
        EXPECT_TRUE(waitCursor) << c.name;
        EXPECT_EQ(column(*grid, 1), QString::fromUtf8(c.descending ? "c|b|a" : "a|b|c")) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(SortGridRows, ClickSorting,
    ::testing::Values(ClickCase { "left click on a title", Qt::LeftButton, {}, true, 0, true, false },
        ClickCase { "right click on a title", Qt::RightButton, {}, true, 0, true, true },
        ClickCase { "click sorting off", Qt::LeftButton, {}, false, 0, false, false },
        ClickCase { "with Shift", Qt::LeftButton, Qt::ShiftModifier, true, 0, false, false },
        ClickCase { "on a data row", Qt::LeftButton, {}, true, 2, false, false }));

TEST(SortGridRows, shouldSortOneHundredThousandRowsByAClick)
{
    // The speed lives in the benchmark; here the order of a big sort and its undo.
    const int n = 100'000;
    auto grid = makeSortGrid(3, n + 1);
    for (int r = 1; r <= n; ++r) {
        // r * 7919 is at most 791,900,000, which fits in int. The remainder mod n spreads the keys
        // out of order, and r = n gives 0. Column 2 keeps r, so Unsort can be checked by row n
        // holding n and row 1 holding "1".
        grid->SetCellsAbs(1, r, QString::number((r * 7919) % n));
        grid->SetCellsAbs(2, r, QString::number(r));
    }

    grid->SortByColumn(1, detect());

    bool ordered = true;
    for (int r = 2; r <= n && ordered; ++r)
        ordered = grid->CellsAbs(1, r - 1).toInt() <= grid->CellsAbs(1, r).toInt();
    EXPECT_TRUE(ordered);
    grid->Unsort();
    EXPECT_EQ(grid->CellsAbs(2, n), QString::number(n));
    EXPECT_EQ(grid->CellsAbs(2, 1), QStringLiteral("1"));
}

// ---- rows ------------------------------------------------------------------------------

TEST(SortGridRows, shouldInsertAnEmptyCurrentRowAndReportIt)
{
    auto grid = makeTable({ "a;1", "b;2", "c;3" });
    // Column 3 is hidden while the row goes in and is shown again afterwards.
    grid->SetColVisible(3, false);
    grid->FocusCell(2, 1, true);
    std::vector<int> inserted;
    grid->OnRowInsert = [&](TSortGrid &, int index) { inserted.push_back(index); };

    grid->InsertRow(2);
    grid->SetColVisible(3, true);

    EXPECT_EQ(column(*grid, 1), QStringLiteral("a||b|c"));
    EXPECT_EQ(grid->CellsAbs(0, 2), QString()) << "the fixed column too";
    // The current cell was on row 1. After InsertRow(2) the new empty row is current, and
    // OnRowInsert reported index 2 once.
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(inserted, std::vector<int> { 2 });
}

TEST(SortGridRows, shouldDeleteMoveAndExchangeRows)
{
    // Trace: a b c d e. DeleteRow(2) drops b, giving a c d e. MoveRow(4, 1) brings e to the top,
    // giving e a c d. ExchangeRows(1, 3) swaps e and c, giving c a e d. ExchangeRows(4, 2) swaps d
    // and a, giving c d e a.
    auto grid = makeTable({ "a", "b", "c", "d", "e" });
    std::vector<int> deleted;
    grid->OnRowDelete = [&](TSortGrid &, int index) { deleted.push_back(index); };

    grid->DeleteRow(2);
    const QString afterDelete = column(*grid, 1);
    grid->MoveRow(4, 1);
    const QString afterMove = column(*grid, 1);
    grid->ExchangeRows(1, 3);
    const QString afterExchange = column(*grid, 1);
    grid->ExchangeRows(4, 2);

    EXPECT_EQ(afterDelete, QStringLiteral("a|c|d|e"));
    EXPECT_EQ(deleted, std::vector<int> { 2 });
    EXPECT_EQ(afterMove, QStringLiteral("e|a|c|d"));
    EXPECT_EQ(afterExchange, QStringLiteral("c|a|e|d"));
    EXPECT_EQ(column(*grid, 1), QStringLiteral("c|d|e|a"));
}

TEST(SortGridRows, shouldLocateTextColumnByColumnIgnoringCase)
{
    auto grid = makeTable({ "x;Cement", "cement;y" });
    int col = -1;
    int row = -1;

    // Column 1 is searched in full before column 2, so "cement" at (1, 2) is found before "Cement"
    // at (2, 1). Case is ignored.
    const bool found = grid->LocateText(QStringLiteral("CEMENT"), col, row);
    int missingCol = 7;
    int missingRow = 7;
    const bool missing = grid->LocateText(QStringLiteral("piasek"), missingCol, missingRow);

    EXPECT_TRUE(found);
    EXPECT_EQ(QPoint(col, row), QPoint(1, 2)) << "column 1 is searched before column 2";
    EXPECT_FALSE(missing);
    // A failed search leaves col and row as they were, here 7 and 7.
    EXPECT_EQ(QPoint(missingCol, missingRow), QPoint(7, 7));
}

TEST(SortGridRows, shouldKeepGotoCellOutOfTheFixedCells)
{
    auto grid = makeTable({ "a", "b" });
    // A jump into the fixed row and column lands on the first data cell, (1, 1). A data cell such
    // as (3, 2) is reached as asked.
    grid->GotoCell(0, 0);
    EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(1, 1));
    grid->GotoCell(3, 2);
    EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(3, 2));
}

// ---- text files --------------------------------------------------------------------------

TEST(SortGridRows, shouldSaveAndLoadATableWithItsSeparatorsAndLineBreaks)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("arkusz.txt"));
    auto grid = makeTable({ "Cement;25;kg", "Pręt\r\nżebrowany;1,5;m", "a;b;c" });
    grid->SetCellsAbs(2, 3, QStringLiteral("z;średnikiem"));
    // Column 1 is the span column and row 3 is made a span row, so only column 0 and the span
    // column of that row are written: "3;a". The "z;średnikiem" set at (2, 3) is left out of this
    // first file.
    grid->SetSpanColumn(1);
    grid->OnGetCellType = [](const TSortGrid &, int, int row, int &typ) {
        if (row == 3)
            typ = ctSpanRow;
    };
    auto appended = makeSortGrid(2, 2);
    appended->SetCellsAbs(0, 0, QStringLiteral("D1"));
    appended->SetCellsAbs(1, 1, QStringLiteral("d"));

    grid->SaveToFile(name, u';', appended.get(), QStringLiteral("Nagłówek"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());

    // The heading comes first. The title row has an empty column 0 and is followed by the appended
    // grid's row 0 ("D1" and an empty cell), which ends it with ";". Row 1 gets the appended ";d".
    // The line break in "Pręt" is written as "~~". Rows past the appended grid's two rows get
    // nothing extra. Every line ends in "\r\n".
    EXPECT_EQ(written,
        QStringLiteral(
            "Nagłówek\r\n;K1;K2;K3;D1;\r\n1;Cement;25;kg;;d\r\n2;Pręt~~żebrowany;1,5;m\r\n3;a\r\n"));

    grid->OnGetCellType = nullptr;
    // Saved again with no span rows, heading or appended grid. Loading grows the 2 by 2 grid to 4
    // rows and 4 columns, turns "~~" back into "\r\n", and restores "z;średnikiem" as one cell
    // despite its separator.
    grid->SaveToFile(name, u';');
    auto loaded = makeSortGrid(2, 2);
    loaded->LoadFromFile(name, u';');
    EXPECT_EQ(loaded->RowCount(), 4);
    EXPECT_EQ(loaded->AbsColCount(), 4);
    EXPECT_EQ(loaded->CellsAbs(1, 2), QStringLiteral("Pręt\r\nżebrowany"));
    EXPECT_EQ(loaded->CellsAbs(2, 3), QStringLiteral("z;średnikiem"));
    EXPECT_EQ(loaded->CellsAbs(3, 3), QStringLiteral("c"));
}

TEST(SortGridRows, shouldLoadBackWhatItSavesOrRefuseToSave)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("arkusz.txt"));
    // The cells mix a tilde, quotes, empty cells and U+FEFF at a cell's start, including cell (0,
    // 0) at the very start of the file. All of it must load back unchanged.
    auto grid = makeTable({ ";a~b;\"x\"", "\uFEFF;\uFEFFna początku;" });
    grid->SetCellsAbs(0, 0, QStringLiteral("\uFEFFpierwsza"));
    grid->SetCellsAbs(0, 2, QStringLiteral("\uFEFF2"));
    // An appended grid's cells keep their columns after an empty cell of the row.
    auto appended = makeSortGrid(2, 3);
    appended->SetCellsAbs(0, 1, QStringLiteral("D1"));
    appended->SetCellsAbs(1, 2, QStringLiteral("d"));

    grid->SaveToFile(name, u';', appended.get());
    auto loaded = makeSortGrid(2, 2);
    loaded->LoadFromFile(name, u';');

    ASSERT_EQ(loaded->RowCount(), 3);
    // Each loaded row must hold the grid's 4 cells followed by the appended grid's 2, so "d" stays
    // in column 5 after the empty column 4.
    for (int row = 0; row < 3; ++row) {
        QStringList expected;
        QStringList got;
        for (int col = 0; col < 4; ++col)
            expected << grid->CellsAbs(col, row);
        for (int col = 0; col < 2; ++col)
            expected << appended->CellsAbs(col, row);
        for (int col = 0; col < 6; ++col)
            got << loaded->CellsAbs(col, row);
        EXPECT_EQ(got, expected) << row;
    }

    // One column left empty, then the appended grid's cell.
    auto narrow = makeSortGrid(1, 2);
    narrow->SetCellsAbs(0, 0, QStringLiteral("A"));
    auto after = makeSortGrid(1, 2);
    after->SetCellsAbs(0, 1, QStringLiteral("B"));
    narrow->SaveToFile(name, u';', after.get());
    loaded->LoadFromFile(name, u';');
    // The narrow grid's empty cell in row 1 keeps its column, so "B" loads into column 1 and
    // column 0 stays empty.
    EXPECT_EQ(loaded->CellsAbs(0, 1) + u'|' + loaded->CellsAbs(1, 1), QStringLiteral("|B"));

    // "~~" cannot come back as two tildes: nothing is written.
    const QByteArray saved = [&] {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    grid->SetCellsAbs(2, 2, QStringLiteral("a~~b"));
    // "~~" is how a line break is written, so a cell holding it could not load back as two tildes.
    // The save throws EFileError before writing anything.
    EXPECT_THROW(grid->SaveToFile(name, u';'), EFileError);
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);
}

TEST(SortGridRows, shouldLeaveTheGridAsItWasWhenAFileCannotBeLoaded)
{
    QTemporaryDir dir;
    const QString binary = dir.filePath(QStringLiteral("dane.bin"));
    QFile b(binary);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    // The length is given as 11 because the bytes start with a zero, at which a plain C string
    // would end.
    b.write(QByteArray("\x00\x01\xff\xfe binary", 11));
    b.close();
    const QString longLine = dir.filePath(QStringLiteral("dlugi.txt"));
    QFile l(longLine);
    ASSERT_TRUE(l.open(QIODevice::WriteOnly));
    // A single line of 10 * 1024 * 1024 = 10,485,760 characters, with no line break.
    l.write(QByteArray(10 * 1024 * 1024, 'x'));
    l.close();
    auto grid = makeTable({ "a;b", "c;d" });
    const QString before = column(*grid, 1) + u'/' + column(*grid, 2);

    // A missing file, the raw bytes and the long line must each throw EFileError and leave the
    // texts and the four columns as they were.
    for (const QString &name : { dir.filePath(QStringLiteral("brak.txt")), binary, longLine }) {
        EXPECT_THROW(grid->LoadFromFile(name, u';'), EFileError) << name.toStdString();
        EXPECT_EQ(column(*grid, 1) + u'/' + column(*grid, 2), before) << name.toStdString();
        EXPECT_EQ(grid->AbsColCount(), 4);
    }
}

// ---- the index column ------------------------------------------------------------------

TEST(SortGridRows, shouldDrawTheIndexNumbersAndTheBoxes)
{
    auto grid = makeSortGrid(3, 5);
    grid->clearFocus();
    grid->SetRowHeights(1, 20);
    grid->ColumnProps(1).EditStyle = 1;
    // The handler gives every row a box and the parameters 99 and 9. Rows 1 and 2 get the states
    // described below. Row 3 gets the numbers 12 and 3 after its 0.
    grid->OnKolumnaIndeksowa = [](TSortGrid &, int, int row, TIntArray &nr, TIntArray &parametry, QString &,
                                   bool &box, int &state) {
        parametry.AddValue(99);
        parametry.AddValue(9);
        box = true;
        nr.AddValue(0);
        if (row == 1)
            state = 2; // a group row: only its box, with a plus
        if (row == 2)
            state = 1; // a minus
        if (row == 3) {
            nr.AddValue(12);
            nr.AddValue(3);
        }
    };
    const QFontMetrics fm(grid->ColumnProps(1).Font);
    const int aa = fm.horizontalAdvance(QStringLiteral("aa"));
    // The expected width is 4 px, plus the width of "aa" for the box, plus one slot per parameter
    // sized by "99." and "9.".
    const int expectedWidth
        = 4 + aa + fm.horizontalAdvance(QStringLiteral("99.")) + fm.horizontalAdvance(QStringLiteral("9."));

    // The width is set during the first paint, so the image to check is taken from the second
    // grab.
    grab(*grid); // the first paint sets the width
    const QImage image = grab(*grid);

    EXPECT_EQ(grid->ColWidthsAbs(1), expectedWidth);
    // The box's side is three quarters of the width of "aa", with integer division. It is drawn 2
    // px in from the cell's left edge and centred in height: for example, aa = 14 gives side 10,
    // and a 20 px row puts its top 5 px down.
    const int side = 3 * aa / 4;
    const auto boxAt = [&](int row) {
        const QRect cell = grid->CellRect(1, row);
        return QRect(cell.left() + 2, cell.top() + (cell.height() - side) / 2, side, side);
    };
    const QRect plus = boxAt(1);
    EXPECT_EQ(image.pixelColor(plus.topLeft()), QColor(Qt::black)) << "framed";
    // A black pixel 3 px below the top at the box's middle column is the vertical stroke that
    // makes a plus. In the minus box the same pixel must stay white.
    EXPECT_EQ(image.pixelColor(plus.left() + side / 2, plus.top() + 3), QColor(Qt::black))
        << "the plus's stroke";
    const QRect minus = boxAt(2);
    EXPECT_EQ(image.pixelColor(minus.left() + 3, minus.top() + side / 2), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(minus.left() + side / 2, minus.top() + 3), QColor(Qt::white))
        << "no vertical stroke";
    const QRect numbered = grid->CellRect(1, 3);
    // Row 3 has more than one number, so the area where a box would be must have no ink at all.
    EXPECT_EQ(countInk(image, QRect(numbered.left(), numbered.top(), 2 + aa, numbered.height())), 0)
        << "no box with two levels";
    const int firstSlot = numbered.left() + 2 + aa;
    const int secondSlot = firstSlot + fm.horizontalAdvance(QStringLiteral("99."));
    const auto [first, firstEnd]
        = inkSpan(image, QRect(firstSlot, numbered.top(), secondSlot - firstSlot, numbered.height()));
    EXPECT_GE(first, firstSlot);
    // The ink of "12." must reach to within 4 px of the first slot's end, showing it is
    // right-aligned there. Ink in the second slot shows the 3 was drawn there.
    EXPECT_GE(firstEnd, secondSlot - 4) << "\"12.\" right-aligned in its slot";
    EXPECT_GT(
        countInk(image,
            QRect(secondSlot, numbered.top(), fm.horizontalAdvance(QStringLiteral("9.")), numbered.height())),
        0);
}
