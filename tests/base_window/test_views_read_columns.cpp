// The views over a base read from files take their texts and numbers from the element
// list's columns: the summaries by dimension, the column value filters, the opening stock,
// every sort and the cells make no element object however many rows they pass over, and
// they give what they give over a list whose every column was made at once.

#include "base_window/column_value_filters.h"
#include "base_window/dimension_summary.h"
#include "base_window/material_base_model.h"
#include "common/qt_print.h"
#include "element_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kLines = 3000;

// Sites, kinds, units that differ in letter case and trailing blanks, months over two
// years, undated rows, rows without a supplier: every grouping has several groups.
QByteArray exportFile()
{
    const char *sites[] = { "Most", "Droga", "Szkoła", "" };
    const char *kinds[] = { "PZ", "RW", " zw", "rw " };
    const char *names[] = { "Cement", "Cegła", "cegła", "Żwir", "Piasek" };
    const char *units[] = { "t", "t ", "szt", "SZT", "kg" };
    const char *suppliers[] = { "Skład", "Łódź", "", "Baza " };
    QByteArray content = "Zestawienie\r\n";
    for (int lp = 1; lp <= kLines; ++lp) {
        const int month = lp % 14;
        const QByteArray date = lp % 17 == 0
            ? QByteArray()
            : QDate(2002 + month / 12, month % 12 + 1, lp % 28 + 1).toString(Qt::ISODate).toLatin1();
        const QList<QByteArray> f
            = { QByteArray::number(lp), cp("cel"), kinds[lp % 4], QByteArray::number(lp % 37),
                  QByteArray::number(lp % 5), date, "x", "y", "IDX " + QByteArray::number(lp % 7),
                  cp(names[lp % 5]), units[lp % 5], QByteArray::number(lp % 9 + 1) + ".25",
                  QByteArray::number(lp % 11) + ".5", QByteArray::number((lp % 9 + 1) * 3) + ".10",
                  cp(suppliers[lp % 4]), "FV " + QByteArray::number(lp % 23),
                  lp % 13 == 0 ? QByteArray() : QDate(2003, 1, lp % 28 + 1).toString(Qt::ISODate).toLatin1(),
                  cp(lp % 3 ? "Ewa" : "Jan"), cp(sites[lp % 4]) };
        content += f.join('\t') + "\r\n";
    }
    return content;
}

// A list read from the file with the model, summary and value filters over it.
struct View
{
    explicit View(const QString &file, bool everyColumnFirst)
        : filters(elements, model)
        , summary(elements)
    {
        elements.WczytajPlik(file);
        if (everyColumnFirst)
            elements.makeAllTextColumns();
        model.setDecimalPoint(QLatin1Char(','));
        model.setToday(QDate(2004, 6, 1));
        model.setPreparesInBackground(false);
        model.load({});
        model.selectInitialSite();
        model.setRowFilter([this](TIntArray &rows) { filters.apply(rows); });
        summary.setDecimalPoint(QLatin1Char(','));
    }

    // Every row of the summary by `grouping` over what the model shows, with the
    // opening stock when "od daty" is on.
    QStringList grouped(const SummaryGrouping &grouping)
    {
        summary.setGrouping(grouping);
        TIntArray opening { 1000, 1000, 1 };
        const bool withOpening = OpeningPositions(elements, model.shownFilterArgs(), opening);
        summary.rebuild(model.ShownRows(), withOpening ? &opening : nullptr);
        QStringList rows;
        for (int row = 0; row < summary.rowCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < summary.columnCount(); ++c)
                cells << summary.cellText(c, row);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // The values each column offers among the rows the panel leaves, a choice of some
    // of them applied, and the shown table's text.
    QStringList filtered()
    {
        QStringList out;
        TIntArray rows { 1000, 1000, 1 };
        elements.Filtruj(model.shownFilterArgs(), rows);
        for (int column = 0; column < MaterialColumnCount; ++column) {
            out << QStringLiteral("column %1 more than 300: %2")
                       .arg(column)
                       .arg(filters.hasMoreValuesThan(column, rows, ColumnValueFilters::kListLimit));
            QStringList chosen;
            int k = 0;
            for (const ColumnValueFilters::ValueCount &v : filters.distinctValues(column, rows)) {
                out << v.text + QLatin1Char('=') + QString::number(v.count);
                if (k++ % 2 == 0)
                    chosen << v.text;
            }
            filters.setValues(column, chosen);
            model.ZmianaFiltru();
            out << shownTable();
            filters.clear(column);
        }
        filters.setRange(ColWartosc, 10, 20);
        filters.setRange(ColDataDokumentu, day(2002, 5, 1), std::nullopt);
        model.ZmianaFiltru();
        out << shownTable();
        filters.clearAll();
        return out;
    }

    QString shownTable() const
    {
        std::string text;
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < MaterialColumnCount; ++column) {
                model.appendCellUtf8(column, row, text);
                text += '|';
            }
            text += '\n';
        }
        return QString::fromStdString(text);
    }

    TElementy elements;
    MaterialBaseModel model { elements };
    ColumnValueFilters filters;
    DimensionSummary summary;
};

} // namespace

TEST(ViewsReadColumns, noElementObjectAndTheSameResultsAsWithEveryColumnMade)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("baza.rw"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(exportFile());
    }
    View lazy(file, false);
    View made(file, true);
    ASSERT_EQ(lazy.elements.Count(), kLines);
    EXPECT_FALSE(lazy.elements.hasTextIds(TextField::Nazwa)) << "the columns come as the views need them";

    std::vector<SummaryGrouping> groupings;
    for (int first = 0; first < kSummaryDimensionCount; ++first) {
        groupings.push_back({ SummaryDimension(first), std::nullopt });
        groupings.push_back(
            { SummaryDimension(first), SummaryDimension((first + 3) % kSummaryDimensionCount) });
    }
    FilterPanel from;
    from.pickDate(true, QDate(2002, 9, 1));
    FilterPanel word;
    word.typeText(FilterText::Word, QStringLiteral("ceg"));
    struct Step
    {
        const char *name;
        FilterPanel panel;
        SortOrder order;
    };
    const Step steps[] = {
        { "no filter, wg Lp", FilterPanel {}, SortOrder::WgLp },
        { "od daty (the opening stock), wg Nazwy", from, SortOrder::WgNazwy },
        { "a word, wg dokumentu", word, SortOrder::WgDokumentu },
    };
    for (const Step &step : steps) {
        for (View *v : { &lazy, &made }) {
            v->model.setFilterPanel(step.panel);
            v->model.chooseSortOrder(step.order);
        }
        TIntArray opening { 1000, 1000, 1 };
        if (OpeningPositions(lazy.elements, lazy.model.shownFilterArgs(), opening)) {
            EXPECT_GT(opening.Count(), 0) << step.name << ": positions before the date";
        }
        for (const SummaryGrouping &g : groupings)
            ASSERT_EQ(lazy.grouped(g), made.grouped(g))
                << step.name << ": " << qPrintable(summaryGroupingName(g));
        ASSERT_EQ(lazy.filtered(), made.filtered()) << step.name;
        for (int column = 0; column < MaterialColumnCount; ++column) {
            for (const int32_t position : { 1, kLines / 2, kLines }) {
                ASSERT_EQ(lazy.model.elementCellText(column, position),
                    made.model.elementCellText(column, position))
                    << step.name << " column " << column << " position " << position;
            }
        }
    }
    lazy.model.setSummaryShown(true);
    EXPECT_GT(lazy.model.ShownRows().Count(), 0);
    EXPECT_EQ(lazy.elements.elementObjectCount(), 0) << "a pass over the positions made element objects";
}

TEST(ViewsReadColumns, aGroupingReadsNoTextFieldBeyondThoseItNames)
{
    // The columns a grouping names are made while loading, so that it reads its files
    // once: it must need no other.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("baza.rw"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(exportFile());
    }
    for (int first = 0; first < kSummaryDimensionCount; ++first) {
        for (int second = -1; second < kSummaryDimensionCount; ++second) {
            if (second == first)
                continue;
            SummaryGrouping grouping { SummaryDimension(first), std::nullopt };
            if (second >= 0)
                grouping.second = SummaryDimension(second);
            const std::vector<TextField> named = DimensionSummary::textFieldsOf(grouping);
            TElementy elements;
            elements.WczytajPlik(file);
            DimensionSummary summary(elements);
            summary.setGrouping(grouping);
            TIntArray all { 1000, 1000, 1 };
            elements.Filtruj(FiltrujArgs {}, all);
            summary.rebuild(all, nullptr);
            for (int row = 0; row < summary.rowCount(); ++row) {
                for (int c = 0; c < summary.columnCount(); ++c)
                    summary.cellText(c, row);
            }
            for (int f = 0; f < kTextFieldCount; ++f) {
                const bool isNamed = std::find(named.begin(), named.end(), TextField(f)) != named.end();
                EXPECT_TRUE(isNamed || !elements.hasTextIds(TextField(f)))
                    << qPrintable(summaryGroupingName(grouping)) << ": field " << f << " read but not named";
            }
        }
    }
}
