/*
 * Runs one command-line query of the material base. It refuses an output path that is one of the
 * inputs and loads the files into a MaterialBaseModel. It then applies the --where filters, filter
 * panel, sort order, site and any view columns, and picks one of three tables: positions, the
 * material summary, or the summary by dimensions. That table is written in the chosen format. The
 * ColumnValueFilters object is captured by reference in the model's row filter and also trims the
 * dimension summary's opening stock, so it stays alive until the writing ends. Notices build up in
 * `errors`, and the return code tells a read or write failure (1) from a wrong call (2).
 */
#include "tools/baza/baza_run.h"

#include "base_window/column_value_filters.h"
#include "base_window/dimension_summary.h"
#include "base_window/dimension_summary_table.h"
#include "base_window/filter_description.h"
#include "base_window/material_base_model.h"
#include "base_window/material_base_table.h"
#include "base_window/material_summary_table.h"
#include "data/elementy.h"
#include "data/errors.h"
#include "data/file_names.h"
#include "output/byte_sink.h"
#include "output/csv_export.h"
#include "output/grid_report.h"
#include "output/output_file.h"
#include "output/table_export.h"
#include "output/xlsx_export.h"
#include "tools/baza/baza_options.h"

#include <QDateTime>
#include <QDir>
#include <QPdfWriter>

#include <stdexcept>
#include <sys/stat.h>

namespace {

// Only "html" and "slk" get their own value; every other name, "txt" included, becomes Delimited.
// pdf, xlsx and csv have their own branches in runBaza, so this number reaches only
// ExportGridTable.
int formatNumber(const QString &format)
{
    if (format == QLatin1String("html"))
        return int(ExportFormat::Html);
    if (format == QLatin1String("slk"))
        return int(ExportFormat::Sylk);
    return int(ExportFormat::Delimited);
}

// The input that is the same file as the output (by device and inode, so also through
// links), if any.
QString inputOverwrittenBy(const BazaOptions &options)
{
    // Zero-initialised; when no output file is named, or it does not exist yet (stat fails),
    // nothing can be overwritten and the result is empty.
    struct stat out
    {
    };
    if (options.outputFile.isEmpty()
        || ::stat(file_names::toNative(options.outputFile).constData(), &out) != 0)
        return {};
    for (const QString &file : options.files) {
        struct stat in
        {
        };
        // An input that cannot be stat'ed is skipped; equal st_dev and st_ino also match another
        // spelling of the path or a hard link.
        if (::stat(file_names::toNative(file).constData(), &in) == 0 && in.st_dev == out.st_dev
            && in.st_ino == out.st_ino)
            return file;
    }
    return {};
}

} // namespace

int runBaza(const BazaOptions &options, ByteSink &standardOutput, QString &errors)
{
    // Checked before anything is loaded, so this wrong call writes nothing and ends with code 2.
    if (const QString input = inputOverwrittenBy(options); !input.isEmpty()) {
        errors = QStringLiteral("plik wyniku „%1” jest plikiem wejściowym „%2” – nie zostanie nadpisany\n")
                     .arg(QDir::toNativeSeparators(options.outputFile), QDir::toNativeSeparators(input));
        return 2;
    }

    TElementy elements;
    MaterialBaseModel model(elements);
    // One view, made at once: nothing to prepare for later.
    model.setPreparesInBackground(false);
    // A file that cannot be read throws UserError, which becomes exit code 1 with its message.
    try {
        // A grouping's columns in the same reading of the files as the first view's.
        model.load(options.files,
            options.grouping ? DimensionSummary::textFieldsOf(*options.grouping) : std::vector<TextField>());
    } catch (const UserError &error) {
        errors = error.message() + QLatin1Char('\n');
        return 1;
    }

    ColumnValueFilters values(elements, model);
    // Each filter is either a range with from/to bounds (number or date columns) or a set of cell
    // texts.
    for (const WhereFilter &w : options.where) {
        if (w.range)
            values.setRange(w.column, w.from, w.to);
        else
            values.setValues(w.column, w.values);
    }
    // The row filter is installed only while some filter is active; its second callback adds the
    // text fields the filters need to those the model reads.
    if (values.anyActive())
        model.setRowFilter([&values](TIntArray &rows) { values.apply(rows); },
            [&values](std::vector<TextField> &fields) { values.addTextFieldsRead(fields); });
    model.setFilterPanel(options.filters);
    model.SetSortOrder(options.sortOrder);
    if (options.site) {
        // An exact match is tried first. For a view's site that fails, a case-insensitive search
        // from entry 1 follows, and entry 0 is the fallback. For example, view site "most" with
        // "Most" at entry 2 selects 2 with no notice. A site found nowhere leaves 0 and appends a
        // warning, and the run goes on.
        qsizetype index = model.siteItems().indexOf(*options.site);
        if (index < 0 && options.siteFromView) {
            // As the window does: a view made on other files shows every site here.
            index = 0;
            for (qsizetype i = 1; i < model.siteItems().size(); ++i) {
                if (model.siteItems()[i].compare(*options.site, Qt::CaseInsensitive) == 0) {
                    index = i;
                    break;
                }
            }
            if (index == 0)
                errors += QStringLiteral("minibrevik-baza: uwaga: budowy „%1” z widoku „%2” nie ma w tej "
                                         "bazie materiałów; pokazane są "
                                         "wszystkie budowy\n")
                              .arg(*options.site, options.viewName);
        }
        // Only a site typed on the command line can fail here; `=` replaces any earlier notice,
        // and the call ends with 2.
        if (index < 0) {
            errors = QStringLiteral("nie ma budowy „%1” (zobacz --help)\n").arg(*options.site);
            return 2;
        }
        model.ListaKodowClick(int(index));
    } else {
        model.selectInitialSite();
    }
    QList<MaterialTableColumn> viewColumns;
    if (options.viewColumns) {
        // The view's columns, as the window shows them after its site choice.
        for (int c = 0; c < MaterialColumnCount; ++c)
            model.setColumnVisible(c, options.viewColumns->columnVisible[size_t(c)]);
        for (int c = 0; c < MaterialColumnCount; ++c) {
            if (model.isColumnVisible(c))
                viewColumns << MaterialTableColumn { c, options.viewColumns->columnWidths[size_t(c)] };
        }
    }

    // The model's material summary is switched on only for --group without dimensions.
    if (options.group && !options.grouping)
        model.setSummaryShown(true);
    DimensionSummary byDimensions(elements);
    if (options.grouping) {
        byDimensions.setGrouping(*options.grouping);
        byDimensions.setOrder(options.groupOrder, options.groupDescending);
        byDimensions.setDecimalPoint(model.decimalPoint());
        TIntArray opening { 1000, 1000, 1 };
        // OpeningPositions fills `opening` for the shown filter arguments; when it returns false
        // the dimension summary is rebuilt without an opening stock.
        const bool withOpening = OpeningPositions(elements, model.shownFilterArgs(), opening);
        // The column filters hold for the stock before the dates too, but that of the
        // date the bound reads, which the bound decides.
        values.apply(opening, options.filters.byExtDocDate ? ColDataDokZewn : ColDataDokumentu);
        byDimensions.rebuild(model.ShownRows(), withOpening ? &opening : nullptr);
    }
    const MaterialBaseTable positions = options.viewColumns
        ? MaterialBaseTable(model, viewColumns, MaterialBaseTable::standardFont())
        : MaterialBaseTable(model);
    const MaterialSummaryTable summary(model.summary());
    const DimensionSummaryTable dimensions(byDimensions);
    // Dimensions win over --group, and --group over the plain positions: --group with dimensions
    // writes the dimension table even though `group` is also set.
    const TableSource &table = options.grouping ? static_cast<const TableSource &>(dimensions)
        : options.group                         ? static_cast<const TableSource &>(summary)
                                                : positions;
    const int format = formatNumber(options.format);
    const QString programId = QStringLiteral("MiniBrevik");
    // The report and the workbook say what the table shows, as the window's do.
    ShownTableState shown = ShownTableStateOf(model, &values);
    // The description lines follow the table actually chosen, not the model's own view state.
    if (options.grouping) {
        shown.view = ShownView::Groups;
        shown.grouping = *options.grouping;
        shown.groupOrder = options.groupOrder;
        shown.groupDescending = options.groupDescending;
    } else if (options.group) {
        shown.view = ShownView::MaterialSummary;
    }
    const QStringList description = DescribeShownTable(shown);
    // The sheet is named after the chosen site.
    XlsxOptions xlsx { model.shownSiteName(), model.caption(), options.withTitles, true };
    xlsx.descriptionLines = description;
    try {
        if (options.format == QLatin1String("pdf")) {
            // The report is titled as the window's print command titles it: with the
            // caption while a site list entry is selected.
            const QString title = model.selectedSite() >= 0 ? model.caption() : QString();
            QPdfWriter pdf(options.outputFile);
            ReportOptions report;
            report.descriptionLines = description;
            report.printedAt = QDateTime::currentDateTime();
            report.fitToWidth = options.fitWidth;
            RenderGridReport(table, title, 20, 20, pdf, report);
        } else if (options.format == QLatin1String("xlsx")) {
            // With --summary and no output file, the table is not written to standard output; only
            // the summary lines are given, through `errors`.
            if (!options.outputFile.isEmpty())
                ExportTableXlsx(table, options.outputFile, xlsx);
            else if (!options.summary)
                ExportTableXlsxTo(table, standardOutput, xlsx);
        } else if (options.format == QLatin1String("csv")) {
            // Numbers are written with the model's decimal point, as in the dimension summary.
            if (!options.outputFile.isEmpty())
                ExportTableCsv(table, options.outputFile, options.withTitles, model.decimalPoint());
            else if (!options.summary)
                ExportTableCsvTo(table, standardOutput, options.withTitles, model.decimalPoint());
        } else if (!options.outputFile.isEmpty()) {
            ExportGridTable(
                table, options.outputFile, format, programId, options.separator, options.withTitles);
        } else if (!options.summary) {
            // With --summary alone the summary stands in for the table.
            ExportGridTableTo(
                table, standardOutput, QString(), format, programId, options.separator, options.withTitles);
        }
    } catch (const UserError &error) {
        errors = error.message() + QLatin1Char('\n');
        return 1;
    } catch (const std::runtime_error &error) {
        // A writer's runtime_error text is passed on as one line with code 1, like a UserError.
        errors = QString::fromUtf8(error.what()) + QLatin1Char('\n');
        return 1;
    }

    // Appended after any site warning; main prints these lines without the program-name prefix
    // when the code is 0.
    if (options.summary) {
        errors += model.caption() + QLatin1Char('\n');
        errors += QStringLiteral("Wierszy: %1\n").arg(model.ShownRows().Count());
        errors += QStringLiteral("RAZEM: ") + model.razemText() + QLatin1Char('\n');
    }
    return 0;
}
