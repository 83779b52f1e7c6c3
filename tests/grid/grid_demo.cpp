// A small window to look at the grid by eye. The first page is a sort grid set up the way
// the material base shows its table: a fixed number column, text columns, a word-wrapped
// name column, lime number columns, a black line over the totals row (whose total is too
// wide for its column) and every text served by the content event. The second page is an
// editable sheet: a numbered index column with group boxes, a text column, a pick-list
// unit, integer and real columns (the quantity in a coloured cell with bars), an ellipsis
// column that opens a small dialog, click sorting with its undo, rows added and removed,
// and saving and loading a text file.
//
// Switches: --end (the table's last rows), --sheet (the sheet), --edit COL (the sheet with
// the editor open in column COL of row 2), --drop (and its pick list dropped down).
#include "data/errors.h"
#include "grid/grid_inplace_edit.h"
#include "grid/sort_grid.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <array>

namespace {

// Logical (absolute) column numbers of the table page. colCount is the number of columns: it sizes
// kColumns and is passed to SetAbsColCount in main.
enum DemoColumn
{
    colId,
    colSite,
    colIndex,
    colDoc,
    colDate,
    colName,
    colUnit,
    colQty,
    colPrice,
    colValue,
    colCount
};

// Set-up of one table column: its title, width in pixels, alignment, and whether it is painted
// lime.
struct ColumnSetup
{
    const char16_t *title;
    int width;
    TAlignment alignment;
    bool lime;
};

// Entries follow the DemoColumn order, because main reads kColumns[c] for absolute column c.
constexpr std::array<ColumnSetup, colCount> kColumns { {
    { u"ID", 35, taRightJustify, false },
    { u"Budowa", 60, taLeftJustify, false },
    { u"Indeks", 65, taRightJustify, false },
    { u"Dok.", 40, taCenter, false },
    { u"Data dok.", 66, taLeftJustify, false },
    { u"Nazwa", 150, taLeftJustify, false },
    { u"Jm", 40, taRightJustify, false },
    { u"Ilość", 60, taRightJustify, true },
    { u"Cena", 50, taRightJustify, true },
    { u"Wartość", 70, taRightJustify, true },
} };

// Data occupies rows 1..kDataRows. Row 0 holds the titles and row kDataRows + 1 is the totals row,
// so the table has kDataRows + 2 rows.
constexpr int kDataRows = 50;

// Names of very different lengths, picked in turn by row number, so the word-wrapped name column
// gets both short and multi-line texts.
const std::array<const char16_t *, 5> kNames {
    u"Cement portlandzki CEM I 42,5R workowany 25 kg",
    u"Pręt żebrowany fi 12",
    u"Bloczek betonowy 38x24x12 klasy 20 MPa, paleta zwrotna",
    u"Papa",
    u"Kątownik stalowy równoramienny 50x50x5 mm, długość handlowa 6 m",
};

// Works out a cell's text from its absolute column and row alone. The table stores no data texts;
// it asks for them through OnGetCellContent every time.
QString cellText(int colAbs, int row)
{
    // Row 51 is the totals row. Only the index and value columns have text there; every other
    // column returns empty.
    if (row == kDataRows + 1) {
        if (colAbs == colIndex)
            return QStringLiteral("SUMA:");
        if (colAbs == colValue)
            return QStringLiteral("22 698 517 688,10");
        return {};
    }
    // The row number itself drives every value. For row 8: ID "8.", quantity "-8,000" (8 % 4 == 0
    // gives a negative), price "18,50" (10 + 8 % 9), value "104,25" (8 * 13).
    const int n = row;
    switch (colAbs) {
    case colId:
        return QString::number(n) + QLatin1Char('.');
    case colSite:
        return n % 3 == 0 ? QStringLiteral("Rynek 5") : QStringLiteral("Most");
    case colIndex:
        return QString::number(1000 + n * 7);
    case colDoc:
        return n % 4 == 0 ? QStringLiteral("ZW") : QStringLiteral("RW");
    case colDate:
        // 1 + n % 28 keeps the day between 1 and 28, so each date is a real day of March.
        return QStringLiteral("%1.3.2024").arg(1 + n % 28);
    case colName:
        // The index wraps around the five names, so row 5 shows the first name again.
        return QString::fromUtf16(kNames[size_t(n) % kNames.size()]);
    case colUnit:
        return n % 2 ? QStringLiteral("kg") : QStringLiteral("szt");
    case colQty:
        return QStringLiteral("%1,000").arg(n % 4 == 0 ? -n : n);
    case colPrice:
        return QStringLiteral("%1,50").arg(10 + n % 9);
    case colValue:
        return QStringLiteral("%1,25").arg(n * 13);
    default:
        return {};
    }
}

// ---- the editable sheet ------------------------------------------------------------------

enum SheetColumn
{
    // Columns of the sheet page, used as absolute indexes. shLp is the fixed, read-only numbering
    // column, and shCount sizes the set-up table in setUpSheetColumns.
    shLp,
    shName,
    shUnit,
    shQty,
    shPrice,
    shSupplier,
    shCount
};

// Units used both to fill the unit column and as the base of its pick list.
const QStringList kUnits { QStringLiteral("kg"), QStringLiteral("m"), QStringLiteral("m2"),
    QStringLiteral("m3"), QStringLiteral("szt"), QStringLiteral("t"), QStringLiteral("opak."),
    QStringLiteral("paleta") };

// A row of the sheet that heads a group (every fourth), else a position in its group.
bool isGroupRow(int row)
{
    // Group heads fall on rows 1, 5, 9 and 13. Rows between them hold positions 1 to 3 of their
    // group.
    return row % 4 == 1;
}

// A small dialog for the supplier, opened by the ellipsis button.
bool askSupplier(QWidget *parent, QString &supplier)
{
    // The dialog lives on the stack and exec() runs it modally. The label, edit and buttons are
    // parented to it, so they go away with it.
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Dostawca"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Nazwa dostawcy:"), &dialog));
    auto *edit = new QLineEdit(supplier, &dialog);
    layout->addWidget(edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The caller's string is written only on OK; Cancel leaves it exactly as it was.
    supplier = edit->text();
    return true;
}

// Applies titles, widths and column properties to the sheet. It runs when the page is built and
// again after a file is loaded, so it has to cope with whatever column and row counts the file
// brought.
void setUpSheetColumns(TSortGrid &grid)
{
    // textType and editStyle are copied unchanged into TColumnProperties.
    struct Setup
    {
        const char16_t *title;
        int width;
        TAlignment alignment;
        quint8 textType;
        quint8 editStyle;
    };
    // One entry per SheetColumn, in the enum's order, because the loop indexes setups by absolute
    // column.
    const Setup setups[shCount]
        = { { u"Lp.", 50, taLeftJustify, 2, 1 }, { u"Nazwa materiału", 200, taLeftJustify, 2, 0 },
              { u"Jm", 60, taCenter, 2, 3 }, { u"Ilość", 80, taRightJustify, 0, 0 },
              { u"Cena", 80, taRightJustify, 1, 0 }, { u"Dostawca", 160, taLeftJustify, 2, 2 } };
    // The changes are bracketed by SetUpdateState(true) and SetUpdateState(false), the same way
    // main does for the table.
    grid.SetUpdateState(true);
    // The column count is changed only when it differs, which happens after loading a file that
    // has a different number of columns.
    if (grid.AbsColCount() != shCount)
        grid.SetAbsColCount(shCount);
    // There must be at least two rows before SetFixedRows(1), because fixed counts have to stay
    // below the counts. With only one row, setting one fixed row throws EInvalidGridOperation.
    if (grid.RowCount() < 2)
        grid.SetRowCountEx(2);
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    for (int c = 0; c < shCount; ++c) {
        const Setup &setup = setups[c];
        grid.SetCellsAbs(c, 0, QString::fromUtf16(setup.title));
        grid.SetColWidthsAbs(c, setup.width);
        TColumnProperties &props = grid.ColumnProps(c);
        props.Alignment = setup.alignment;
        props.TextType = setup.textType;
        props.EditStyle = setup.editStyle;
        // Only the numbering column is read-only; its contents come from OnKolumnaIndeksowa.
        props.ReadOnly = c == shLp;
    }
    grid.ColumnProps(shName).MaxLineLength = 40;
    grid.SetUpdateState(false);
}

// Fills data rows 1..12 below the title row and overwrites whatever those cells held before.
void fillSheet(TSortGrid &grid)
{
    const char16_t *names[] = { u"Cement portlandzki", u"Pręt żebrowany fi 12", u"Bloczek betonowy", u"Papa",
        u"Kątownik stalowy", u"Piasek płukany", u"Deska sosnowa", u"Gwoździe 100 mm", u"Styropian EPS 100",
        u"Folia budowlana", u"Klej do płytek", u"Siatka podtynkowa" };
    const int rows = 12;
    grid.SetRowCountEx(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        const int n = r - 1;
        grid.SetCellsAbs(shName, r, QString::fromUtf16(names[n]));
        grid.SetCellsAbs(shUnit, r, kUnits[n % kUnits.size()]);
        // The quantities run from -10 to 109. Only n = 0 gives a negative (-10), so row 1 is the
        // one quantity drawn on the pink background. n = 10 gives 0.
        grid.SetCellsAbs(shQty, r, QString::number((n * 37) % 120 - 10));
        // Formatted with the default locale, which main sets to Polish before this page is built.
        // For n = 1 that gives "16,25".
        grid.SetCellsAbs(shPrice, r, QLocale().toString(12.5 + n * 3.75, 'f', 2));
        // Rows 1, 4, 7 and 10 get a supplier; the rest are left empty for the ellipsis dialog to
        // fill.
        grid.SetCellsAbs(shSupplier, r, n % 3 == 0 ? QStringLiteral("Hurtownia Budmax") : QString());
    }
}

// Builds the sheet page and hands its grid back through sheetGrid, so main can switch to it and
// open an editor from the command line.
QWidget *makeSheetPage(QWidget *parent, TSortGrid *&sheetGrid)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    auto *grid = new TSortGrid(page);
    sheetGrid = grid;
    layout->addWidget(grid);
    grid->SetDefaultRowHeight(20);
    grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goEditing | goColSizing
        | goThumbTracking | goTabs);
    grid->SetClickSorting(true);
    grid->SetDropDownRows(6);
    setUpSheetColumns(*grid);
    fillSheet(*grid);

    // Builds the index-column entry for a row. Every row gets the two values 9 in parametry, a
    // box, and a leading 0 in nr. A group head stops there, with state 1 for an odd group and 2
    // for an even one. Any other row adds its group and position: row 6 gives nr {0, 2, 1}, while
    // row 5 heads group 2 and gets state 2.
    grid->OnKolumnaIndeksowa = [](TSortGrid &, int, int row, TIntArray &nr, TIntArray &parametry, QString &,
                                   bool &box, int &state) {
        parametry.AddValue(9);
        parametry.AddValue(9);
        box = true;
        nr.AddValue(0);
        const int group = (row - 1) / 4 + 1;
        if (isGroupRow(row)) {
            state = group % 2 ? 1 : 2;
            return;
        }
        nr.AddValue(group);
        nr.AddValue((row - 1) % 4);
    };
    // col is a visible index, so it goes through VisibleToAbs before being compared with shQty.
    // The test then still finds the quantity column after columns are hidden or moved.
    grid->OnGetCellFormat
        = [](TSortGrid &sender, int col, int row, TGridDrawState, int, TFormatOptions &format) {
              // Fixed rows keep their default look.
              if (row < sender.FixedRows())
                  return;
              if (sender.VisibleToAbs(col) == shQty) {
                  // A quantity is treated as negative when its text starts with '-'. The cell then
                  // turns pink; otherwise it is pale yellow.
                  const bool negative = sender.CellsVis(col, row).startsWith(u'-');
                  format.Brush->setColor(negative ? QColor(255, 200, 200) : QColor(255, 250, 205));
                  format.BarCount = 2;
                  format.BarWidth = 4;
                  // The first bar colour is the cell's own background colour.
                  format.BarColors = { format.Brush->color(), QColor(0, 160, 0), QColor(0, 90, 200) };
              }
              // Group-head rows are drawn bold in every column, including the numbering column.
              if (isGroupRow(row))
                  format.Font->setBold(true);
          };
    // The list is kUnits followed by its first four entries again: twelve entries, including
    // repeats, which is more than the six rows set by SetDropDownRows.
    grid->OnPicklistDropdown
        = [](TInplaceEdit &, int, int, QStringList &picklist) { picklist = kUnits + kUnits.mid(0, 4); };
    // Opens the dialog on the cell's current text and writes the result back only on OK.
    grid->OnElippsisClicked = [page](TVisGrid &sender, int col, int row) {
        QString supplier = sender.CellsVis(col, row);
        if (askSupplier(page, supplier))
            sender.SetCellsVis(col, row, supplier);
    };
    // Sorts by the clicked column with the options the grid passes in. The Unsort button below
    // restores the order.
    grid->OnClickSort
        = [](TSortGrid &sender, int col, int, TSortOptions &options) { sender.SortByColumn(col, options); };

    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    // The buttons take no focus, so clicking one leaves the keyboard focus and the current cell on
    // the grid.
    const auto addButton = [&](const QString &text, auto action) {
        auto *button = new QPushButton(text, page);
        button->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, page, action);
    };
    // Wraps an action so that a UserError shows its message(), and any other std::exception shows
    // what(), in a message box. Neither leaves the Qt slot.
    const auto guarded = [page](auto action) {
        return [page, action] {
            try {
                action();
            } catch (const UserError &e) {
                QMessageBox::critical(page, QStringLiteral("Błąd"), e.message());
            } catch (const std::exception &e) {
                QMessageBox::critical(page, QStringLiteral("Błąd"), QString::fromUtf8(e.what()));
            }
        };
    };
    const QString filter = QStringLiteral("pliki tekstowe (*.txt);;wszystkie pliki (*)");
    // Inserts at the current row, but never above row 1, so the new row never goes into the fixed
    // title row.
    addButton(QStringLiteral("Dodaj wiersz"), guarded([grid] { grid->InsertRow(std::max(grid->Row(), 1)); }));
    addButton(QStringLiteral("Usuń wiersz"), guarded([grid] {
        // A row is deleted only while more than one data row remains. The title row therefore
        // always has a data row below it.
        if (grid->RowCount() - grid->FixedRows() > 1)
            grid->DeleteRow(grid->Row());
    }));
    addButton(QStringLiteral("Cofnij sortowanie"), guarded([grid] { grid->Unsort(); }));
    addButton(QStringLiteral("Zapisz..."), guarded([grid, page, filter] {
        // An empty name means the dialog was cancelled, and nothing is saved.
        const QString name = QFileDialog::getSaveFileName(page, QStringLiteral("Zapisz arkusz"), {}, filter);
        if (!name.isEmpty())
            grid->SaveToFile(name, u';');
    }));
    addButton(QStringLiteral("Wczytaj..."), guarded([grid, page, filter] {
        const QString name = QFileDialog::getOpenFileName(page, QStringLiteral("Wczytaj arkusz"), {}, filter);
        if (name.isEmpty())
            return;
        // The file is read with ';' as the separator. The column set-up is then applied again, so
        // the loaded sheet gets the page's titles, widths and properties.
        grid->LoadFromFile(name, u';');
        setUpSheetColumns(*grid);
    }));
    // The stretch keeps the buttons together on the left.
    buttons->addStretch();
    return page;
}

} // namespace

// Builds the table page and the sheet page, then reacts to the --end, --sheet, --edit and --drop
// switches once the window is shown.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // This must run before makeSheetPage, because fillSheet formats prices with the default
    // QLocale.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Przykładowa tabela"));
    auto *windowLayout = new QVBoxLayout(&window);
    auto *tabs = new QTabWidget(&window);
    windowLayout->addWidget(tabs);
    auto *tablePage = new QWidget(tabs);
    auto *layout = new QVBoxLayout(tablePage);
    auto *grid = new TSortGrid(tablePage);
    layout->addWidget(grid);
    tabs->addTab(tablePage, QStringLiteral("Tabela"));
    // Set by makeSheetPage.
    TSortGrid *sheet = nullptr;
    tabs->addTab(makeSheetPage(tabs, sheet), QStringLiteral("Arkusz"));

    // The menu is handed to the table as its default popup menu.
    auto *menu = new QMenu(&window);
    menu->addAction(QStringLiteral("Widoczne kolumny..."));
    menu->addAction(QStringLiteral("Eksportuj tabelę..."));
    menu->addSeparator();
    menu->addAction(QStringLiteral("Drukuj tabelę"));

    // The table set-up is bracketed by SetUpdateState(true) and SetUpdateState(false).
    grid->SetUpdateState(true);
    grid->SetAbsColCount(colCount);
    // One title row, kDataRows data rows and one totals row.
    grid->SetRowCountEx(kDataRows + 2);
    grid->SetDefaultRowHeight(20);
    // Without goEditing the table can be navigated and resized but not edited.
    grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goDrawFocusSelected
        | goColSizing | goThumbTracking | goDrawFocusRectangle);
    grid->SetDefaultPopupMenu(menu);
    for (int c = 0; c < colCount; ++c) {
        const ColumnSetup &setup = kColumns[size_t(c)];
        grid->SetCellsAbs(c, 0, QString::fromUtf16(setup.title));
        grid->SetColWidthsAbs(c, setup.width);
        TColumnProperties &props = grid->ColumnProps(c);
        props.Alignment = setup.alignment;
        // ContentByEvents makes the grid take the column's texts from OnGetCellContent instead of
        // storing them.
        props.ContentByEvents = true;
        if (setup.lime)
            props.Color = GridColors::lime();
    }
    grid->ColumnProps(colPrice).UseColumnHint = true;
    grid->ColumnProps(colPrice).Hint = QStringLiteral("Cena średnia ważona zużytego materiału");

    // Row 0 returns without setting handled, so the titles stored by SetCellsAbs are shown. Every
    // other row gets its text from cellText by absolute column.
    grid->OnGetCellContent = [](const TVisGrid &, int colAbs, int row, QString &content, bool &handled) {
        if (row == 0)
            return;
        content = cellText(colAbs, row);
        handled = true;
    };
    // col is visible here too, so it is mapped before being compared with colName.
    grid->OnGetCellType = [](const TSortGrid &sender, int col, int, int &typ) {
        if (sender.VisibleToAbs(col) == colName)
            typ = ctWrapped;
    };
    // RowCount() - 2 is row 50, the last data row. Its bottom line is therefore the black line
    // above the totals row.
    grid->OnGetCellFormat = [](TSortGrid &sender, int, int row, TGridDrawState, int, TFormatOptions &format) {
        if (row == sender.RowCount() - 2) {
            format.BottomLine = true;
            format.BottomLineColor = Qt::black;
        }
    };
    // Starts the view at row 1, just below the fixed title row.
    grid->SetTopRow(1);
    grid->SetUpdateState(false);

    window.resize(820, 520);
    window.show();
    const QStringList args = app.arguments();
    // The timer fires only once the event loop runs, after the window is shown. Moving to the last
    // row (the totals) then scrolls it into view.
    if (args.contains(QStringLiteral("--end")))
        QTimer::singleShot(0, grid, [grid] {
            grid->setFocus();
            grid->SetRow(grid->RowCount() - 1);
        });
    // indexOf gives -1 when --edit is absent, and the tests below rely on that.
    const qsizetype edit = args.indexOf(QStringLiteral("--edit"));
    if (args.contains(QStringLiteral("--sheet")) || edit >= 0) {
        // The grid's parent is the page that was added as a tab, so this switches to the sheet
        // tab.
        tabs->setCurrentWidget(sheet->parentWidget());
        QTimer::singleShot(0, sheet, [sheet] {
            sheet->setFocus();
            // Makes column 2 (unit) of row 2 the current cell.
            sheet->FocusCell(2, 2, true);
        });
    }
    // --edit needs a following value. Without one, only the sheet is shown and focused.
    if (edit >= 0 && edit + 1 < args.size()) {
        // toInt() gives 0 for text that is not a number, which selects the read-only numbering
        // column.
        const int col = args[edit + 1].toInt();
        const bool drop = args.contains(QStringLiteral("--drop"));
        // The 100 ms delay lets this run after the 0 ms timer above has focused the sheet.
        QTimer::singleShot(100, sheet, [sheet, col, drop] {
            sheet->FocusCell(col, 2, true);
            sheet->ShowEditor();
            sheet->StartEditing();
            // The drop-down opens only when the editor really is a TGridInplaceEdit and --drop was
            // given.
            if (auto *editor = qobject_cast<TGridInplaceEdit *>(sheet->InplaceEditor()); editor && drop)
                editor->DropDown();
        });
    }
    return app.exec();
}
