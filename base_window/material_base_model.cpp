#include "base_window/material_base_model.h"

#include "data/row_totals.h"

#include "data/codepage.h"
#include "data/date_utils.h"
#include "data/elementy.h"
#include "data/text_utils.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <tuple>

namespace {

QStringList decoded(const QList<QByteArray> &items)
{
    QStringList out;
    out.reserve(items.size());
    for (const QByteArray &item : items)
        out << cp1250::toUnicode(item);
    return out;
}

} // namespace

MaterialBaseModel::MaterialBaseModel(TElementy &elements)
    : m_elements(elements)
    , m_comparer(elements)
    , m_filter(elements)
    , m_summary(elements)
{
    m_visible.fill(true);
    m_shownByUser.fill(true);
    m_inColumnList.fill(true);
    m_inColumnList[ColId] = false;
    setDecimalPoint(m_decimalPoint);
}

MaterialBaseModel::~MaterialBaseModel()
{
    finishPreparation();
}

void MaterialBaseModel::setDecimalPoint(QChar point)
{
    m_decimalPoint = point;
    const QByteArray utf8 = QString(point).toUtf8();
    m_decimalPointUtf8.assign(utf8.constData(), size_t(utf8.size()));
    m_summary.setDecimalPoint(point);
}

void MaterialBaseModel::setSummaryShown(bool shown)
{
    m_summaryShown = shown;
    if (shown)
        m_summary.rebuild(m_shownRows, m_sortOrder, m_netValueTotal, m_commonUnit);
}

void MaterialBaseModel::startPreparation()
{
    finishPreparation();
    m_signedNumbers.ready = false;
    m_signedNumbers.numbers = {};
    m_signedNumbers.generation = m_elements.generation();
    // Only reads the elements, which nobody changes before finishPreparation().
    m_preparation = std::thread([this] {
        try {
            // The totals of a sorted view read each row's numbers from one place.
            const ElementColumns &c = m_elements.columns();
            m_signedNumbers.numbers
                = signedNumbersOf(c.ilosc.data(), c.wartosc.data(), c.isReturn.data(), size_t(c.count));
            m_signedNumbers.ready.store(true, std::memory_order_release);
            // Every text column the sorts and filters read, in one reading of the files.
            m_elements.makeTextColumns({ TextField::Nazwa, TextField::Indeks, TextField::Dokument,
                TextField::NrDokumentu, TextField::PozycjaDokumentu, TextField::DostawcaOdbiorca,
                TextField::PobralZwrocil, TextField::NrDokZewn });
            m_comparer.prepareAll();
            for (TextField field : { TextField::Nazwa, TextField::DostawcaOdbiorca, TextField::PobralZwrocil,
                     TextField::NrDokZewn })
                m_elements.searchTexts(field);
        } catch (const std::exception &) {
            // A file changed or memory ran out: the filter or sort that needs what is
            // missing makes it then, and says what went wrong.
        }
    });
}

void MaterialBaseModel::finishPreparation()
{
    if (m_preparation.joinable())
        m_preparation.join();
}

void MaterialBaseModel::load(const QStringList &exportFiles, const std::vector<TextField> &alsoMade)
{
    finishPreparation();
    if (!exportFiles.isEmpty()) {
        // Read aside and swap only when every file was read: after an error the rows,
        // the sites and the caption still describe the elements that are there.
        TElementy fresh;
        ReadOptions options;
        options.textFields = alsoMade;
        options.textFields.push_back(TextField::Budowa); // the opening view's
        options.textFields.push_back(TextField::Jm);
        ReadExportFiles(fresh, exportFiles, options);
        adopt(fresh);
        return;
    }
    elementsChanged();
}

void MaterialBaseModel::adopt(TElementy &read)
{
    finishPreparation();
    m_elements.swap(read);
    m_shownRows.Clear();
    elementsChanged();
}

void MaterialBaseModel::elementsChanged()
{
    m_signedNumbers.ready = false;
    m_signedNumbers.numbers = {};
    m_allRowsUnit = {};
    m_comparer.invalidate();
    m_filter.reset();
    std::tie(m_dataMin, m_dataMaks) = m_elements.DataMinMaks();
    // Gathered with the columns while loading: no pass over the elements here.
    const double earliestDated = m_elements.columns().dates.earliestDated;
    m_earliestDate = earliestDated == ElementColumns::DateBounds::kNoDate ? m_dataMin : earliestDated;

    // The opening needs the sites and the units (the totals' common unit) first.
    m_elements.makeTextColumns({ TextField::Budowa, TextField::Jm });
    m_elements.ListaBudow(m_sites);
    m_siteItems = QStringList { QStringLiteral("<wszystkie>") } + decoded(m_sites);
    m_selectedSite = -1;
    m_preparationPending = m_preparesInBackground;
    if (!m_preparationStartedByCaller)
        startPreparationIfPending();
}

void MaterialBaseModel::startPreparationIfPending()
{
    if (!m_preparationPending)
        return;
    m_preparationPending = false;
    startPreparation();
}

QString MaterialBaseModel::caption() const
{
    return QStringLiteral("Baza materiałów PZ, RW, ZW (od %1 do %2)")
        .arg(FormatDate(m_dataMin), FormatDate(m_dataMaks));
}

bool MaterialBaseModel::allSitesShown() const
{
    return m_selectedSite < 1 || m_sites.at(m_selectedSite - 1).isEmpty();
}

QString MaterialBaseModel::shownSiteName() const
{
    return allSitesShown() ? QStringLiteral("Wszystkie budowy") : m_siteItems.value(m_selectedSite);
}

void MaterialBaseModel::selectInitialSite()
{
    ListaKodowClick(initialSiteIndex());
}

int MaterialBaseModel::initialSiteIndex() const
{
    // "<wszystkie>" among several sites; the one site, which the list keeps, otherwise.
    return m_siteItems.size() > 2 ? 0 : m_siteItems.size() > 1 ? 1 : -1;
}

void MaterialBaseModel::ListaKodowClick(int index)
{
    m_selectedSite = (index >= 0 && index < m_siteItems.size()) ? index : -1;
    // With one site the user cannot leave it: the list stays on it and folds away.
    if (m_siteItems.size() <= 2) {
        m_selectedSite = m_siteItems.size() > 1 ? 1 : -1;
        m_sitePanelCollapsed = true;
    } else {
        m_sitePanelCollapsed = false;
    }
    RebuildView(true);
}

void MaterialBaseModel::setFilterPanel(const FilterPanel &panel)
{
    m_panel = panel;
    m_values = FilterValues::fromPanel(m_panel, m_today);
}

void MaterialBaseModel::filterTextChanged(FilterText field, const QString &text)
{
    m_panel.typeText(field, text);
    ZmianaFiltru();
}

void MaterialBaseModel::filterDateChanged(bool from, QDate date)
{
    m_panel.pickDate(from, date);
    ZmianaFiltru();
}

void MaterialBaseModel::ZmianaFiltru()
{
    setFilterPanel(m_panel);
    RebuildView(false);
}

QString MaterialBaseModel::filterButtonCaption() const
{
    return ::filterButtonCaption(m_panel);
}

QStringList MaterialBaseModel::supplierItems() const
{
    QList<QByteArray> items;
    m_elements.ListaDostawcow(items);
    return decoded(items);
}

QStringList MaterialBaseModel::takerItems() const
{
    QList<QByteArray> items;
    m_elements.ListaPobierajacych(items);
    return decoded(items);
}

QStringList MaterialBaseModel::extDocItems() const
{
    QList<QByteArray> items;
    m_elements.ListaNrDokZewn(items);
    return decoded(items);
}

void MaterialBaseModel::chooseSortOrder(SortOrder order)
{
    SetSortOrder(order);
    RebuildView(false);
}

FiltrujArgs MaterialBaseModel::shownFilterArgs() const
{
    const QByteArray site = m_selectedSite >= 1 ? m_sites.at(m_selectedSite - 1) : QByteArray();
    return m_values.toFiltrujArgs(site, m_panel);
}

void MaterialBaseModel::RebuildView(bool reset)
{
    const FiltrujArgs args = shownFilterArgs();
    // The text columns this view needs are made first: should a file have changed or
    // memory run out, the error leaves the view as it was.
    std::vector<TextField> needed { TextField::Jm };
    // One by one: a range insert here draws a false -Warray-bounds from GCC 12 at -O3.
    auto need = [&](bool when, std::initializer_list<TextField> fields) {
        if (when) {
            for (const TextField field : fields)
                needed.push_back(field);
        }
    };
    need(!args.Budowa.isEmpty(), { TextField::Budowa });
    need(!args.Slowo.isEmpty(), { TextField::Nazwa });
    need(!args.Dostawca.isEmpty(), { TextField::DostawcaOdbiorca });
    need(!args.Pobral.isEmpty(), { TextField::PobralZwrocil });
    need(!args.NrDokZewn.isEmpty(), { TextField::NrDokZewn });
    need(m_sortOrder != SortOrder::WgLp, { TextField::Budowa, TextField::Indeks, TextField::Dokument });
    need(m_sortOrder == SortOrder::WgNazwy, { TextField::Nazwa });
    need(m_sortOrder == SortOrder::WgFaktury, { TextField::NrDokZewn });
    need(m_sortOrder == SortOrder::WgDokumentu, { TextField::NrDokumentu, TextField::PozycjaDokumentu });
    need(m_summaryShown, { TextField::Nazwa, TextField::Indeks, TextField::Dokument });
    if (m_rowFilter && m_rowFilterFields)
        m_rowFilterFields(needed);
    if (m_rowOrder && m_rowOrderFields)
        m_rowOrderFields(needed);
    m_elements.makeTextColumns(needed);

    m_filter.run(args, m_shownRows);
    const int32_t passed = m_shownRows.Count();
    if (m_rowFilter)
        m_rowFilter(m_shownRows);
    // A row filter keeps some of the rows in their order: one that kept them all left
    // the filter's answer as it was.
    const bool filtersAnswer = m_shownRows.Count() == passed;
    // Whether the rows share a unit does not depend on their order: asked while they
    // still ascend, as the filter gives them, their units are read in file order.
    // Every element shown (another order of the whole base): the answer of before holds.
    const bool allRows = m_shownRows.Count() == m_elements.Count();
    const bool unitKnown
        = allRows && m_allRowsUnit.known && m_allRowsUnit.generation == m_elements.generation();
    const bool commonUnit = unitKnown ? m_allRowsUnit.common : m_comparer.haveCommonUnit(m_shownRows);
    if (allRows)
        m_allRowsUnit = { true, m_elements.generation(), commonUnit };
    const ElementColumns &c = m_elements.columns();
    // A column's sort, when one is on, takes the place of the drop-down's order. The
    // filter gives ascending positions: "wg Lp" has nothing to do while the list numbers
    // its elements by position.
    bool reordered = m_rowOrder && m_rowOrder(m_shownRows);
    if (!reordered && (m_sortOrder != SortOrder::WgLp || !c.numberedInOrder())) {
        m_comparer.sort(m_sortOrder, m_shownRows);
        reordered = true;
    }

    // Rows in file order read the columns as they lie, and are the filter's answer as it
    // gave it, whose sums it keeps; rows in another order fetch one place per row.
    const bool prepared = reordered && m_signedNumbers.ready.load(std::memory_order_acquire)
        && m_signedNumbers.generation == m_elements.generation();
    const RowTotals totals = !reordered && filtersAnswer ? m_filter.lastTotals()
        : prepared
        ? totalsInRowOrder(m_shownRows.begin(), size_t(m_shownRows.Count()), m_signedNumbers.numbers.data())
        : totalsInRowOrder(m_shownRows.begin(), size_t(m_shownRows.Count()), c.ilosc.data(), c.wartosc.data(),
            c.isReturn.data());
    m_quantityTotal = totals.quantity;
    m_plusValueTotal = totals.plusValue;
    m_minusValueTotal = totals.minusValue;
    m_netValueTotal = totals.netValue;

    m_commonUnit.clear();
    if (commonUnit) {
        const ElementText unit = m_elements.text(*(m_shownRows.end() - 1), TextField::Jm);
        m_commonUnit = TrimRightView(unit.view()).toByteArray();
    }
    if (m_summaryShown)
        m_summary.rebuild(m_shownRows, m_sortOrder, m_netValueTotal, m_commonUnit);

    if (reset)
        resetColumns();
}

void MaterialBaseModel::setColumnVisible(int column, bool visible)
{
    m_shownByUser[size_t(column)] = visible;
    m_visible[size_t(column)] = visible && (column != ColBudowa || m_inColumnList[ColBudowa]);
}

void MaterialBaseModel::resetColumns()
{
    // "Budowa" is shown, and offered, only while no single site is chosen; the columns of
    // the document and its partners are shown again; the descriptive columns keep the
    // user's choice.
    m_visible[ColBudowa] = allSitesShown();
    m_inColumnList[ColBudowa] = allSitesShown();
    if (allSitesShown())
        m_shownByUser[ColBudowa] = true;
    for (int c : { ColDokument, ColNrDokumentu, ColPozycja, ColNrDokZewn, ColDataDokZewn, ColDataDokumentu,
             ColDostawca, ColPobral, ColMinusWartosc }) {
        m_visible[size_t(c)] = true;
        m_shownByUser[size_t(c)] = true;
    }
    // Every other column stays offered in the column dialog, also once the user hid it:
    // otherwise a hidden "Przezn." could not be shown again.
}

int32_t MaterialBaseModel::elementAt(int row) const
{
    return (row >= 1 && row <= m_shownRows.Count()) ? m_shownRows.Value(row) : 0;
}

QString MaterialBaseModel::razemText() const
{
    return money(m_netValueTotal);
}

QString MaterialBaseModel::cellText(int column, int row) const
{
    if (column < 0 || column >= MaterialColumnCount || row < 0 || row >= rowCount())
        return {};
    if (row == 0)
        return columnDef(column).title;
    if (row == totalsRow())
        return totalsCellText(column);
    // The grid shows exactly the text the export writes. A text read from its file
    // here, while a row is painted, cannot stop anything: should the file have changed,
    // the cell stays empty, and whatever makes the column next says so.
    std::string utf8;
    try {
        appendDataCell(column, m_shownRows.begin()[row - 1], utf8);
    } catch (const UserError &) {
        return {};
    }
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString MaterialBaseModel::elementCellText(int column, int32_t position) const
{
    std::string out;
    appendDataCell(column, position, out);
    return QString::fromStdString(out);
}

void MaterialBaseModel::appendCellUtf8(int column, int row, std::string &out) const
{
    if (column < 0 || column >= MaterialColumnCount || row < 0 || row >= rowCount())
        return;
    if (row == 0 || row == totalsRow()) {
        const QByteArray utf8 = cellText(column, row).toUtf8();
        out.append(utf8.constData(), size_t(utf8.size()));
        return;
    }
    appendDataCell(column, m_shownRows.begin()[row - 1], out);
}

void MaterialBaseModel::prepareCells(const std::vector<int> &columns) const
{
    // A few rows read their texts from their lines, and so do rows in file order (each
    // stretch of the file is read once, by the thread writing those rows); many rows in
    // another order make the columns at once.
    if (m_shownRows.Count() < kRowsForColumns || std::is_sorted(m_shownRows.begin(), m_shownRows.end()))
        return;
    for (const int column : columns) {
        if (const std::optional<TextField> field = textFieldOf(column))
            m_elements.textIds(*field);
    }
}

std::optional<TextField> MaterialBaseModel::textFieldOf(int column)
{
    switch (MaterialColumn(column)) {
    case ColBudowa:
        return TextField::Budowa;
    case ColPrzeznaczenie:
        return TextField::Przeznaczenie;
    case ColIndeks:
        return TextField::Indeks;
    case ColDokument:
        return TextField::Dokument;
    case ColNrDokumentu:
        return TextField::NrDokumentu;
    case ColPozycja:
        return TextField::PozycjaDokumentu;
    case ColNrDokZewn:
        return TextField::NrDokZewn;
    case ColNazwa:
        return TextField::Nazwa;
    case ColJm:
        return TextField::Jm;
    case ColDostawca:
        return TextField::DostawcaOdbiorca;
    case ColPobral:
        return TextField::PobralZwrocil;
    default:
        return std::nullopt;
    }
}

void MaterialBaseModel::appendDataCell(int column, int32_t position, std::string &out) const
{
    const ElementColumns &c = m_elements.columns();
    const auto k = size_t(position - 1);
    const double quantity = c.iloscZeZnakiem(k);
    const double value = c.wartoscZeZnakiem(k);
    const double cena = c.cena[k];
    const bool priced = cena != 0 || quantity != 0;
    auto text = [&](TextField f) {
        const ElementText t = m_elements.text(position, f);
        cp1250::appendUtf8(out, t.view());
    };
    auto trimmed = [&](TextField f) {
        const ElementText t = m_elements.text(position, f);
        cp1250::appendUtf8(out, TrimRightView(t.view()));
    };
    auto date = [&](double d) {
        if (d > 0)
            appendDateText(out, d);
    };
    auto money = [&](double v) { appendNumberText(out, 0x21, -1, v, m_decimalPointUtf8); };
    switch (MaterialColumn(column)) {
    case ColId: {
        char buf[16];
        out.append(buf, std::to_chars(buf, buf + sizeof buf, c.Lp(k)).ptr).push_back('.');
        return;
    }
    case ColBudowa:
        return trimmed(TextField::Budowa);
    case ColPrzeznaczenie:
        return trimmed(TextField::Przeznaczenie);
    case ColIndeks:
        return text(TextField::Indeks);
    case ColDokument:
        return trimmed(TextField::Dokument);
    case ColNrDokumentu:
        return trimmed(TextField::NrDokumentu);
    case ColPozycja:
        return trimmed(TextField::PozycjaDokumentu);
    case ColNrDokZewn:
        return trimmed(TextField::NrDokZewn);
    case ColDataDokZewn:
        return date(c.dataDokZewn[k]);
    case ColDataDokumentu:
        return date(c.dataDokumentu[k]);
    case ColNazwa:
        return text(TextField::Nazwa);
    case ColJm:
        return trimmed(TextField::Jm);
    case ColDostawca:
        return trimmed(TextField::DostawcaOdbiorca);
    case ColPobral:
        return trimmed(TextField::PobralZwrocil);
    case ColIlosc:
        if (priced)
            appendNumberText(out, 0, 3, quantity, m_decimalPointUtf8);
        return;
    case ColCena:
        if (priced)
            appendNumberText(out, 0x20, -1, cena, m_decimalPointUtf8);
        return;
    case ColWartosc:
        if (value >= 0)
            money(value);
        return;
    case ColMinusWartosc:
        if (value < 0)
            money(-value);
        return;
    case MaterialColumnCount:
        break;
    }
}

CellValue MaterialBaseModel::cellValue(int column, int row) const
{
    CellValue value;
    if (!cellNumber(column, row, value))
        return CellValue::ofText(cellText(column, row));
    value.text = cellText(column, row);
    return value;
}

bool MaterialBaseModel::cellNumber(int column, int row, CellValue &out) const
{
    if (row <= 0 || row >= rowCount())
        return false;
    const auto number = [&out](double value, int decimals, bool grouped) {
        out = CellValue::ofNumber(value, decimals, grouped, QString());
        return out.kind == CellValue::Kind::Number; // an overflowed sum is a text
    };
    if (row == totalsRow()) {
        // As totalsCellText fills the cells.
        switch (column) {
        case ColWartosc:
            return number(m_plusValueTotal, 2, true);
        case ColMinusWartosc:
            return number(m_minusValueTotal, 2, true);
        case ColIlosc:
            return !m_commonUnit.isEmpty() && number(m_quantityTotal, 2, true);
        case ColCena:
            return !m_commonUnit.isEmpty() && m_quantityTotal != 0
                && number(m_plusValueTotal / m_quantityTotal, 2, true);
        default:
            return false;
        }
    }
    // As appendDataCell fills the cells.
    const ElementColumns &c = m_elements.columns();
    const auto k = size_t(m_shownRows.begin()[row - 1] - 1);
    const double quantity = c.iloscZeZnakiem(k);
    const double value = c.wartoscZeZnakiem(k);
    const bool priced = c.cena[k] != 0 || quantity != 0;
    switch (column) {
    case ColIlosc:
        return priced && number(quantity, 3, false);
    case ColCena:
        return priced && number(c.cena[k], 2, false);
    case ColWartosc:
        return value >= 0 && number(value, 2, true);
    case ColMinusWartosc:
        return value < 0 && number(-value, 2, true);
    case ColDataDokZewn:
    case ColDataDokumentu: {
        const double date = column == ColDataDokZewn ? c.dataDokZewn[k] : c.dataDokumentu[k];
        if (date <= 0)
            return false;
        out = CellValue::ofDate(date, QString());
        return true;
    }
    default:
        return false;
    }
}

QString MaterialBaseModel::totalsCellText(int column) const
{
    switch (column) {
    case ColIndeks:
        return QStringLiteral("SUMA:");
    case ColWartosc:
        return money(m_plusValueTotal);
    case ColMinusWartosc:
        return money(m_minusValueTotal);
    case ColJm:
        return cp1250::toUnicode(m_commonUnit);
    case ColIlosc:
        return m_commonUnit.isEmpty() ? QString() : money(m_quantityTotal);
    case ColCena:
        return (m_commonUnit.isEmpty() || m_quantityTotal == 0) ? QString()
                                                                : money(m_plusValueTotal / m_quantityTotal);
    default:
        return {};
    }
}

bool MaterialBaseModel::isCellBold(int column, int row) const
{
    const int32_t position = elementAt(row);
    if (position == 0)
        return false;
    const ElementColumns &c = m_elements.columns();
    const auto k = size_t(position - 1);
    switch (column) {
    case ColIlosc:
        return !SameValueEps(c.ilosc[k], RoundTo(3, c.ilosc[k]));
    case ColCena:
        return !SameValueEps(c.cena[k], RoundTo(2, c.cena[k]));
    case ColWartosc: {
        const double value = c.wartoscZeZnakiem(k);
        return !SameValueEps(value, RoundTo(2, value));
    }
    default:
        return false;
    }
}
