// A small window with a sort grid set up the way the material base shows its table: a fixed
// number column, text columns, a word-wrapped name column, lime number columns, a black
// line over the totals row and every text served by the content event.
#include "grid/sort_grid.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <array>

namespace {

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

struct ColumnSetup
{
    const char16_t *title;
    int width;
    TAlignment alignment;
    bool lime;
};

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

constexpr int kDataRows = 50;

const std::array<const char16_t *, 5> kNames {
    u"Cement portlandzki CEM I 42,5R workowany 25 kg",
    u"Pręt żebrowany fi 12",
    u"Bloczek betonowy 38x24x12 klasy 20 MPa, paleta zwrotna",
    u"Papa",
    u"Kątownik stalowy równoramienny 50x50x5 mm, długość handlowa 6 m",
};

QString cellText(int colAbs, int row)
{
    if (row == kDataRows + 1) {
        if (colAbs == colIndex)
            return QStringLiteral("SUMA:");
        if (colAbs == colValue)
            return QStringLiteral("12 345,67");
        return {};
    }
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
        return QStringLiteral("%1.3.2024").arg(1 + n % 28);
    case colName:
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

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Przykładowa tabela"));
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new TSortGrid(&window);
    layout->addWidget(grid);

    auto *menu = new QMenu(&window);
    menu->addAction(QStringLiteral("Widoczne kolumny..."));
    menu->addAction(QStringLiteral("Eksportuj tabelę..."));
    menu->addSeparator();
    menu->addAction(QStringLiteral("Drukuj tabelę"));

    grid->SetUpdateState(true);
    grid->SetAbsColCount(colCount);
    grid->SetRowCountEx(kDataRows + 2);
    grid->SetDefaultRowHeight(20);
    grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goDrawFocusSelected
        | goColSizing | goThumbTracking | goDrawFocusRectangle);
    grid->SetDefaultPopupMenu(menu);
    for (int c = 0; c < colCount; ++c) {
        const ColumnSetup &setup = kColumns[size_t(c)];
        grid->SetCellsAbs(c, 0, QString::fromUtf16(setup.title));
        grid->SetColWidthsAbs(c, setup.width);
        TColumnProperties &props = grid->ColumnProps(c);
        props.Alignment = setup.alignment;
        props.ContentByEvents = true;
        if (setup.lime)
            props.Color = GridColors::lime();
    }
    grid->ColumnProps(colPrice).UseColumnHint = true;
    grid->ColumnProps(colPrice).Hint = QStringLiteral("Cena średnia ważona zużytego materiału");

    grid->OnGetCellContent = [](const TVisGrid &, int colAbs, int row, QString &content, bool &handled) {
        if (row == 0)
            return;
        content = cellText(colAbs, row);
        handled = true;
    };
    grid->OnGetCellType = [](const TSortGrid &sender, int col, int, int &typ) {
        if (sender.VisibleToAbs(col) == colName)
            typ = ctWrapped;
    };
    grid->OnGetCellFormat = [](TSortGrid &sender, int, int row, TGridDrawState, int, TFormatOptions &format) {
        if (row == sender.RowCount() - 2) {
            format.BottomLine = true;
            format.BottomLineColor = Qt::black;
        }
    };
    grid->SetTopRow(1);
    grid->SetUpdateState(false);

    window.resize(820, 520);
    window.show();
    // "--end" shows the last rows, where the totals line is.
    if (app.arguments().contains(QStringLiteral("--end")))
        QTimer::singleShot(0, grid, [grid] { grid->SetRow(grid->RowCount() - 1); });
    return app.exec();
}
