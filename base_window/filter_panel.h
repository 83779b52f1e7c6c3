#pragma once

#include "data/elementy.h"

#include <QDate>
#include <QString>

// The panel's text fields; typing into one ticks its box, emptying it clears the box.
enum class FilterText
{
    Supplier,
    Taker,
    Word,
    ExtDoc
};

// The controls of the filter panel as plain values: each line's check box, its value
// and its negation box, plus the date radio buttons.
struct FilterPanel
{
    bool supplierChecked = false; // checkFiltrDlaDostawcy
    QString supplierText; // editFiltrDlaDostawcy
    bool notSupplier = false; // checkFiltrNieDlaDostawcy

    bool takerChecked = false; // checkFiltrDlaOdbiorcy
    QString takerText; // EditFiltrDlaOdbiorcy
    bool notTaker = false; // checkFiltrNieDlaOdbiorcy

    bool dateFromChecked = false; // checkFiltrOdDaty
    QDate dateFrom; // editFiltrOdDaty; invalid counts as today
    bool dateToChecked = false; // checkFiltrDoDaty
    QDate dateTo; // editFiltrDoDaty
    bool notDates = false; // checkFiltrNieOdDoDaty
    bool byExtDocDate = false; // radioDataFaktury (else radioDataDokumentu)

    bool wordChecked = false; // checkFiltrDlaSlowa
    QString wordText; // editFiltrDlaSlowa
    bool notWord = false; // checkFiltrNieDlaSlowa

    bool extDocChecked = false; // checkFiltrDlaNrFaktury
    QString extDocText; // editFiltrDlaNrFaktury
    bool notExtDoc = false; // checkFiltrNieDlaNrFaktury

    // Whether any of the six value boxes is ticked ("Filtr: TAK").
    bool anyActive() const
    {
        return supplierChecked || wordChecked || dateFromChecked || dateToChecked || takerChecked
            || extDocChecked;
    }

    // The user typed into a text field: a text ticks the line's box, an empty field
    // clears it, so typing applies the filter at once and emptying switches it off.
    void typeText(FilterText field, const QString &text);
    // The user changed a date: the edit always yields a date, so its box is ticked.
    void pickDate(bool from, QDate date);

    friend bool operator==(const FilterPanel &, const FilterPanel &) = default;
};

// The six active filter values: texts empty and dates -1 when off.
struct FilterValues
{
    QByteArray SupplierFilter;
    QByteArray TakerFilter;
    QByteArray WordFilter;
    QByteArray ExtDocNoFilter;
    double DateFrom = -1;
    double DateTo = -1;

    static FilterValues fromPanel(const FilterPanel &panel, QDate today);
    // The arguments of Filtruj for one site and this panel.
    FiltrujArgs toFiltrujArgs(const QByteArray &site, const FilterPanel &panel) const;
};

QString filterButtonCaption(const FilterPanel &panel);
// The same for any filter in force, the panel's or another.
QString filterButtonCaption(bool anyFilter);
