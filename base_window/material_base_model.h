#pragma once

#include "base_window/columns.h"
#include "base_window/filter_panel.h"
#include "base_window/material_summary.h"
#include "base_window/sort_order.h"
#include "data/dyn_array.h"
#include "data/element_filter.h"
#include "data/number_format.h"
#include "data/row_totals.h"
#include "output/cell_value.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

class TElementy;

// Everything the material base window computes, without a widget: loading the export
// files, the caption, the site list, the filters, the sort order, the shown rows with
// their totals, column visibility and the text and looks of every cell. Cell texts are
// made on demand, so a rebuild over a million elements costs one filter pass, one sort
// and one pass for the totals. Right after loading, the collation ranks and the folded
// texts the filter searches are made on another thread.
class MaterialBaseModel final
{
public:
    // The elements belong to the caller and must outlive the model.
    explicit MaterialBaseModel(TElementy &elements);
    ~MaterialBaseModel();
    MaterialBaseModel(const MaterialBaseModel &) = delete;
    MaterialBaseModel &operator=(const MaterialBaseModel &) = delete;

    // WczytajPlik for the first file, DopiszPlik for the others, into a list of its own
    // that replaces the elements only when all were read: after an error everything
    // stays as it was and the error propagates. With no files the elements are kept.
    // The columns of `alsoMade` are made in the same reading as those of the opening
    // view (for a view about to be asked for), not by reading the files again later.
    void load(const QStringList &exportFiles, const std::vector<TextField> &alsoMade = {});
    // Takes the elements of a list read aside (as a loader on another thread reads them)
    // as load() takes those it has read; `read` gets the elements they replace.
    void adopt(TElementy &read);
    // "Baza materiałów PZ, RW, ZW (od … do …)" over all elements.
    QString caption() const;
    double dataMin() const { return m_dataMin; }
    double dataMaks() const { return m_dataMaks; }
    // The earliest date an element has (0 when none has one). dataMin() is 0 as soon as
    // one element has no date; the "od daty" edit starts from a real date all the same.
    double earliestDate() const { return m_earliestDate; }

    // Site list: item 0 "<wszystkie>", then the distinct sites.
    const QStringList &siteItems() const { return m_siteItems; }
    int selectedSite() const { return m_selectedSite; }
    bool sitePanelCollapsed() const { return m_sitePanelCollapsed; }
    // True when no single site is chosen ("<wszystkie>", the empty item or nothing).
    bool allSitesShown() const;
    // The chosen site as the list shows it, or "Wszystkie budowy" when no single one is;
    // a workbook's sheet is named so.
    QString shownSiteName() const;
    // Picks the opening selection and runs the site click processing.
    void selectInitialSite();
    // The list row selectInitialSite picks, for a caller that runs the click itself.
    int initialSiteIndex() const;
    // ListaKodowClick: the list rule for two items or fewer, then a rebuild with reset.
    void ListaKodowClick(int index);

    // Filter panel (ZmianaFiltru runs a rebuild without reset).
    const FilterPanel &filterPanel() const { return m_panel; }
    // Takes the controls' state and the filter values from it, without a rebuild.
    void setFilterPanel(const FilterPanel &panel);
    // A text field changed: tick or clear its box, then ZmianaFiltru.
    void filterTextChanged(FilterText field, const QString &text);
    // A date edit changed: tick its box, then ZmianaFiltru.
    void filterDateChanged(bool from, QDate date);
    void ZmianaFiltru();
    const FilterValues &filterValues() const { return m_values; }
    // What the shown rows were filtered with: the chosen site and the panel's filters.
    FiltrujArgs shownFilterArgs() const;
    // The text fields a row filter or order is about to read: added to those the rebuild
    // makes before it changes the shown rows, so a failure there leaves the view whole.
    using TextFieldsRead = std::function<void(std::vector<TextField> &fields)>;
    // A further filter over the rows the site and the panel leave (the column value
    // filters), applied by every rebuild before the sort and the totals; it keeps some of
    // the rows, in their order. Empty: none.
    void setRowFilter(std::function<void(TIntArray &rows)> filter, TextFieldsRead fieldsRead = {})
    {
        m_rowFilter = std::move(filter);
        m_rowFilterFields = std::move(fieldsRead);
    }
    // An order of the shown rows in place of the sort order's (a column's sort), asked by
    // every rebuild; it answers false, leaving the rows to the sort order, while it is off.
    void setRowOrder(std::function<bool(TIntArray &rows)> order, TextFieldsRead fieldsRead = {})
    {
        m_rowOrder = std::move(order);
        m_rowOrderFields = std::move(fieldsRead);
    }
    QString filterButtonCaption() const;
    // Contents of the three combo lists, fresh from the elements.
    QStringList supplierItems() const;
    QStringList takerItems() const;
    QStringList extDocItems() const;

    // Sorting (SetSortOrder followed by a rebuild without reset).
    SortOrder sortOrder() const { return m_sortOrder; }
    void SetSortOrder(SortOrder order) { m_sortOrder = order; }
    void chooseSortOrder(SortOrder order);
    int CompareRows(int32_t a, int32_t b) { return m_comparer.CompareRows(m_sortOrder, a, b); }

    // The view.
    void RebuildView(bool reset);
    const TIntArray &ShownRows() const { return m_shownRows; }
    // Title row, one row per shown element (at least one), totals row.
    int rowCount() const { return m_shownRows.Count() + 2; }
    int totalsRow() const { return rowCount() - 1; }
    // Element position of a data row, or 0 for the title and totals rows.
    int32_t elementAt(int row) const;

    QString cellText(int column, int row) const;
    // The text a data cell of an element shows, whether or not the element is shown.
    QString elementCellText(int column, int32_t position) const;
    // The same text as UTF-8 appended to `out`: the export's way, without a QString.
    void appendCellUtf8(int column, int row, std::string &out) const;
    // Before the cells of every shown row are asked for (an export, a print): with many
    // rows, the text columns of these columns are made at once rather than each row's
    // texts read from its line. May raise EFileError.
    void prepareCells(const std::vector<int> &columns) const;
    static constexpr int32_t kRowsForColumns = 2048;
    // The cell with its number or date beside the text: the quantity, price and value
    // columns and the totals hold numbers (with the decimals the cell shows), the two
    // date columns dates; every other cell, and a number cell the rules leave empty, is
    // its text.
    CellValue cellValue(int column, int row) const;
    // The same for a number or date cell, without its text; false for a text cell and
    // for a number cell the rules leave empty.
    bool cellNumber(int column, int row, CellValue &out) const;
    // More decimals in the number than the cell shows.
    bool isCellBold(int column, int row) const;
    // The black line that separates the data from the totals row.
    bool hasBottomLine(int row) const { return row == rowCount() - 2; }

    double PlusValueTotal() const { return m_plusValueTotal; }
    double MinusValueTotal() const { return m_minusValueTotal; }
    double QuantityTotal() const { return m_quantityTotal; }
    double NetValueTotal() const { return m_netValueTotal; }
    const QByteArray &CommonUnit() const { return m_commonUnit; }
    QString razemText() const;
    static QString titlePanelText() { return QStringLiteral("Materiały: "); }

    // "Zestawienie materiałów": the shown positions grouped by material. While it is
    // shown, every rebuild groups the positions again.
    bool summaryShown() const { return m_summaryShown; }
    void setSummaryShown(bool shown);
    const MaterialSummary &summary() const { return m_summary; }

    // Column visibility and whether the column dialog offers a column. The rebuild with
    // column reset (at opening and at every site change) shows "Budowa" only while no
    // single site is chosen and shows the document and partner columns again; the other
    // columns keep the user's choice (the column dialog, a remembered layout).
    bool isColumnVisible(int column) const { return m_visible[size_t(column)]; }
    void setColumnVisible(int column, bool visible);
    bool isColumnHiddenByUser(int column) const { return !m_shownByUser[size_t(column)]; }
    bool isInColumnList(int column) const { return m_inColumnList[size_t(column)]; }

    // Tests and the command-line tool choose the decimal separator; the window uses the
    // user's locale.
    void setDecimalPoint(QChar point);
    QChar decimalPoint() const { return m_decimalPoint; }
    void setToday(QDate today) { m_today = today; }
    // Whether load() makes the ranks and folded texts on another thread for the sorts and
    // filters to come (the window); a program that sorts once at once does without.
    void setPreparesInBackground(bool prepares) { m_preparesInBackground = prepares; }
    // Whether the caller starts that preparation itself (the window, once the first rows
    // are painted, so that it takes no core from them) rather than load().
    void setPreparationStartedByCaller(bool byCaller) { m_preparationStartedByCaller = byCaller; }
    // Starts the preparation when elements were loaded since it last ran.
    void startPreparationIfPending();
    // Waits until that is done (tests and benchmarks; the window never needs to).
    void finishPreparation();

private:
    void appendDataCell(int column, int32_t position, std::string &out) const;
    // The text field a column shows, if it shows one.
    static std::optional<TextField> textFieldOf(int column);
    QString totalsCellText(int column) const;
    QString money(double value) const { return FormatNumber(0x21, -1, value, m_decimalPoint); }
    void resetColumns();
    // What follows from the elements: the date range, the sites, what is prepared for later.
    void elementsChanged();

    // Ranks and folded texts, made while the user looks at the first rows.
    void startPreparation();

    TElementy &m_elements;
    RowComparer m_comparer;
    ElementFilter m_filter;
    std::thread m_preparation;
    // Made by the preparation for the elements of one generation; read once `ready`.
    struct PreparedNumbers
    {
        ColumnVector<SignedNumbers> numbers;
        uint64_t generation = 0;
        std::atomic<bool> ready = false;
    } m_signedNumbers;
    // Whether all the elements share a unit, asked for one generation of them.
    struct AllRowsUnit
    {
        bool known = false;
        uint64_t generation = 0;
        bool common = false;
    } m_allRowsUnit;
    double m_dataMin = 0;
    double m_dataMaks = 0;
    double m_earliestDate = 0;

    QList<QByteArray> m_sites; // as stored, index i is list item i + 1
    QStringList m_siteItems;
    int m_selectedSite = -1;
    bool m_sitePanelCollapsed = false;

    FilterPanel m_panel;
    FilterValues m_values;
    std::function<void(TIntArray &rows)> m_rowFilter;
    std::function<bool(TIntArray &rows)> m_rowOrder;
    TextFieldsRead m_rowFilterFields;
    TextFieldsRead m_rowOrderFields;
    SortOrder m_sortOrder = SortOrder::WgLp;

    TIntArray m_shownRows { 1000, 1000, 1 };
    MaterialSummary m_summary;
    bool m_summaryShown = false;
    double m_plusValueTotal = 0;
    double m_minusValueTotal = 0;
    double m_quantityTotal = 0;
    double m_netValueTotal = 0;
    QByteArray m_commonUnit;

    std::array<bool, MaterialColumnCount> m_visible;
    std::array<bool, MaterialColumnCount> m_shownByUser;
    std::array<bool, MaterialColumnCount> m_inColumnList;

    bool m_preparesInBackground = true;
    bool m_preparationStartedByCaller = false;
    bool m_preparationPending = false;
    QChar m_decimalPoint = systemDecimalPoint();
    std::string m_decimalPointUtf8;
    QDate m_today = QDate::currentDate();
};
