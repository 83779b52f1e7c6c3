/*
 * Turns what the user does on the filter panel into filter values and then into the arguments of
 * Filtruj. FilterPanel applies the panel's own rules to each edit: typing ticks or clears a line's
 * box, and picking a date ticks its bound. fromPanel then keeps only the ticked lines, turning
 * texts into cp1250 bytes and dates into day numbers. toFiltrujArgs adds the site and the panel's
 * negation boxes to those values.
 */
#include "base_window/filter_panel.h"

#include "data/codepage.h"
#include "data/date_utils.h"

void FilterPanel::typeText(FilterText field, const QString &text)
{
    // The tick follows the text alone: typing "Cast" ticks the line, and deleting its last letter
    // clears the box again, while the text itself is always stored, even when it is empty.
    const bool on = !text.isEmpty();
    switch (field) {
    case FilterText::Supplier:
        supplierText = text;
        supplierChecked = on;
        return;
    case FilterText::Taker:
        takerText = text;
        takerChecked = on;
        return;
    case FilterText::Word:
        wordText = text;
        wordChecked = on;
        return;
    case FilterText::ExtDoc:
        extDocText = text;
        extDocChecked = on;
        return;
    }
}

void FilterPanel::pickDate(bool from, QDate date)
{
    // Only the bound that was edited is ticked; the other bound keeps both its date and its box as
    // they were.
    if (from) {
        dateFrom = date;
        dateFromChecked = true;
    } else {
        dateTo = date;
        dateToChecked = true;
    }
}

FilterValues FilterValues::fromPanel(const FilterPanel &panel, QDate today)
{
    // An edit with no valid date stands for today, so a ticked bound always yields a day number
    // and never -1.
    auto date = [&](QDate d) { return DateFromQDate(d.isValid() ? d : today); };
    FilterValues v;
    // A line whose box is clear leaves its value empty, or -1 for a date, even when its field
    // still holds a text or a date.
    if (panel.supplierChecked)
        v.SupplierFilter = cp1250::fromUnicode(panel.supplierText);
    if (panel.takerChecked)
        v.TakerFilter = cp1250::fromUnicode(panel.takerText);
    if (panel.dateFromChecked)
        v.DateFrom = date(panel.dateFrom);
    if (panel.dateToChecked)
        v.DateTo = date(panel.dateTo);
    if (panel.wordChecked)
        v.WordFilter = cp1250::fromUnicode(panel.wordText);
    if (panel.extDocChecked)
        v.ExtDocNoFilter = cp1250::fromUnicode(panel.extDocText);
    return v;
}

FiltrujArgs FilterValues::toFiltrujArgs(const QByteArray &site, const FilterPanel &panel) const
{
    FiltrujArgs a;
    // The values come from this object and the negation boxes from the panel argument, so both
    // should describe the same panel state; otherwise the arguments mix two states.
    a.Budowa = site;
    a.Dostawca = SupplierFilter;
    a.DostawcaNie = panel.notSupplier;
    a.DataOd = DateFrom;
    a.DataDo = DateTo;
    a.DataNie = panel.notDates;
    a.WgDatyDokZewn = panel.byExtDocDate;
    a.Slowo = WordFilter;
    a.SlowoNie = panel.notWord;
    a.Pobral = TakerFilter;
    a.PobralNie = panel.notTaker;
    a.NrDokZewn = ExtDocNoFilter;
    a.NrDokZewnNie = panel.notExtDoc;
    return a;
}

QString filterButtonCaption(const FilterPanel &panel)
{
    // A panel counts as filtering when anyActive finds at least one ticked value box; the negation
    // boxes alone do not count.
    return filterButtonCaption(panel.anyActive());
}

QString filterButtonCaption(bool anyFilter)
{
    return anyFilter ? QStringLiteral("Filtr: TAK") : QStringLiteral("Filtr: NIE");
}
