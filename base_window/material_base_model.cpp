#include "base_window/material_base_model.h"

#include "data/codepage.h"
#include "data/date_utils.h"
#include "data/elementy.h"
#include "data/text_utils.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <system_error>
#include <tuple>

namespace {

// The value when its sign is clear, else +0: exact, and without a branch.
double positivePart(double value)
{
    const auto bits = std::bit_cast<uint64_t>(value);
    const uint64_t keep = (bits >> 63) - 1; // all ones unless the sign bit is set
    return std::bit_cast<double>(bits & keep);
}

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
    // Only reads the elements, which nobody changes before finishPreparation().
    m_preparation = std::thread([this] {
        m_comparer.prepareAll();
        for (TextField field :
            { TextField::Nazwa, TextField::DostawcaOdbiorca, TextField::PobralZwrocil, TextField::NrDokZewn })
            m_elements.searchTexts(field);
    });
}

void MaterialBaseModel::finishPreparation()
{
    if (m_preparation.joinable())
        m_preparation.join();
}

void MaterialBaseModel::load(const QStringList &exportFiles)
{
    finishPreparation();
    if (!exportFiles.isEmpty()) {
        // Read aside and swap only when every file was read: after an error the rows,
        // the sites and the caption still describe the elements that are there.
        TElementy fresh;
        ReadExportFiles(fresh, exportFiles);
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
    m_comparer.invalidate();
    m_filter.reset();
    std::tie(m_dataMin, m_dataMaks) = m_elements.DataMinMaks();
    m_earliestDate = m_dataMin;
    // Only with dated and undated elements mixed does the earliest date need a look.
    if (m_dataMin <= 0 && m_dataMaks > 0) {
        m_earliestDate = m_dataMaks;
        for (int32_t i = 1; i <= m_elements.Count(); ++i) {
            const double date = m_elements.at(i).DataDokumentu;
            if (date > 0 && date < m_earliestDate)
                m_earliestDate = date;
        }
    }

    m_elements.ListaBudow(m_sites);
    m_siteItems = QStringList { QStringLiteral("<wszystkie>") } + decoded(m_sites);
    m_selectedSite = -1;
    if (m_preparesInBackground)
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
    ListaKodowClick(m_siteItems.size() > 2 ? 0 : 1);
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
    m_filter.run(shownFilterArgs(), m_shownRows);
    if (m_rowFilter)
        m_rowFilter(m_shownRows);
    if (!m_rowOrder || !m_rowOrder(m_shownRows))
        m_comparer.sort(m_sortOrder, m_shownRows);

    // In row order, one addition after another, as the rows are shown; in locals, which
    // stores into the columns' doubles could not change under the loop.
    const ElementColumns &c = m_elements.columns();
    double quantityTotal = 0;
    double plusValueTotal = 0;
    double minusValueTotal = 0;
    double netValueTotal = 0;
    for (const int32_t position : m_shownRows) {
        const auto i = size_t(position - 1);
        const double quantity = c.iloscZeZnakiem[i];
        const double value = c.wartoscZeZnakiem[i];
        // Adding 0 leaves a sum that starts at +0 as it is, so the additions skipped
        // are made with 0, and each side takes its share without a branch, which the
        // signs of the values would make unpredictable.
        quantityTotal += (c.hasPrice[i] || quantity != 0) ? quantity : 0.0;
        plusValueTotal += positivePart(value);
        minusValueTotal += positivePart(-value);
        netValueTotal += value;
    }
    m_quantityTotal = quantityTotal;
    m_plusValueTotal = plusValueTotal;
    m_minusValueTotal = minusValueTotal;
    m_netValueTotal = netValueTotal;

    m_commonUnit.clear();
    if (m_comparer.haveCommonUnit(m_shownRows))
        m_commonUnit = TrimRightView(m_elements.at(*(m_shownRows.end() - 1)).Jm()).toByteArray();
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
    // The grid shows exactly the text the export writes.
    std::string utf8;
    appendDataCell(column, m_elements.at(m_shownRows.begin()[row - 1]), utf8);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString MaterialBaseModel::elementCellText(int column, int32_t position) const
{
    std::string out;
    appendDataCell(column, m_elements.at(position), out);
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
    appendDataCell(column, m_elements.at(m_shownRows.begin()[row - 1]), out);
}

void MaterialBaseModel::appendDataCell(int column, const TElement &e, std::string &out) const
{
    const double quantity = e.IloscZeZnakiem();
    const double value = e.WartoscZeZnakiem();
    const bool priced = e.Cena != 0 || quantity != 0;
    auto text = [&](QByteArrayView bytes) { cp1250::appendUtf8(out, bytes); };
    auto trimmed = [&](QByteArrayView bytes) { cp1250::appendUtf8(out, TrimRightView(bytes)); };
    auto date = [&](double d) {
        if (d > 0)
            appendDateText(out, d);
    };
    auto money = [&](double v) { appendNumberText(out, 0x21, -1, v, m_decimalPointUtf8); };
    switch (MaterialColumn(column)) {
    case ColId: {
        char buf[16];
        out.append(buf, std::to_chars(buf, buf + sizeof buf, e.Lp).ptr).push_back('.');
        return;
    }
    case ColBudowa:
        return trimmed(e.Budowa());
    case ColPrzeznaczenie:
        return trimmed(e.Przeznaczenie());
    case ColIndeks:
        return text(e.Indeks());
    case ColDokument:
        return trimmed(e.Dokument());
    case ColNrDokumentu:
        return trimmed(e.NrDokumentu());
    case ColPozycja:
        return trimmed(e.PozycjaDokumentu());
    case ColNrDokZewn:
        return trimmed(e.NrDokZewn());
    case ColDataDokZewn:
        return date(e.DataDokZewn);
    case ColDataDokumentu:
        return date(e.DataDokumentu);
    case ColNazwa:
        return text(e.Nazwa());
    case ColJm:
        return trimmed(e.Jm());
    case ColDostawca:
        return trimmed(e.DostawcaOdbiorca());
    case ColPobral:
        return trimmed(e.PobralZwrocil());
    case ColIlosc:
        if (priced)
            appendNumberText(out, 0, 3, quantity, m_decimalPointUtf8);
        return;
    case ColCena:
        if (priced)
            appendNumberText(out, 0x20, -1, e.Cena, m_decimalPointUtf8);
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
    const TElement &e = m_elements.at(m_shownRows.begin()[row - 1]);
    const double quantity = e.IloscZeZnakiem();
    const double value = e.WartoscZeZnakiem();
    const bool priced = e.Cena != 0 || quantity != 0;
    switch (column) {
    case ColIlosc:
        return priced && number(quantity, 3, false);
    case ColCena:
        return priced && number(e.Cena, 2, false);
    case ColWartosc:
        return value >= 0 && number(value, 2, true);
    case ColMinusWartosc:
        return value < 0 && number(-value, 2, true);
    case ColDataDokZewn:
    case ColDataDokumentu: {
        const double date = column == ColDataDokZewn ? e.DataDokZewn : e.DataDokumentu;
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
    const TElement &e = m_elements.at(position);
    switch (column) {
    case ColIlosc:
        return !SameValueEps(e.Ilosc, RoundTo(3, e.Ilosc));
    case ColCena:
        return !SameValueEps(e.Cena, RoundTo(2, e.Cena));
    case ColWartosc: {
        const double value = e.WartoscZeZnakiem();
        return !SameValueEps(value, RoundTo(2, value));
    }
    default:
        return false;
    }
}
