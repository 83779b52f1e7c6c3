/*
 * Holds the fixed per-column tables of the position view, indexed by MaterialColumn. They give
 * each column's title, width, alignment, background and description, plus a lowercase name that
 * columnOfName maps back. They also say which text field a text column shows and how a number or
 * date column takes its number from the element columns. A column with a text field gives no
 * number from shownNumber, so filters and sorting split on shownTextField.
 */
#include "base_window/columns.h"

#include "data/elementy.h"

#include <QtGlobal>

#include <array>

namespace {

// Entries are read by column index, so their order follows MaterialColumn, and an empty last
// string means no description.
std::array<ColumnDef, MaterialColumnCount> makeDefs()
{
    using B = ColumnBackground;
    const Qt::Alignment L = Qt::AlignLeft;
    const Qt::Alignment R = Qt::AlignRight;
    const Qt::Alignment C = Qt::AlignHCenter;
    // "Wartość" and "-Wartość" share one description.
    const QString used = QStringLiteral("Wartość zużytego materiału");
    return { {
        { QStringLiteral("ID"), 35, R, B::Fixed, {} },
        { QStringLiteral("Budowa"), 42, L, B::Default, {} },
        { QStringLiteral("Przezn."), 45, L, B::Default, QStringLiteral("Przeznacznenie") },
        { QStringLiteral("Indeks"), 65, R, B::Default, {} },
        { QStringLiteral("Dok."), 40, C, B::Default, QStringLiteral("Typ dokumentu") },
        { QStringLiteral("D.Nr"), 35, R, B::Default, {} },
        { QStringLiteral("D.Poz"), 35, R, B::Default, {} },
        { QStringLiteral("Nr d.zewn."), 60, L, B::Default, {} },
        { QStringLiteral("Data d.zewn."), 66, L, B::Default,
            QStringLiteral("Data wystawienia dokumentu zewnętrznego") },
        { QStringLiteral("Data dok."), 56, L, B::Default,
            QStringLiteral("Data zarejestrowania dokumentu w komputerze") },
        { QStringLiteral("Nazwa"), 150, L, B::Default, {} },
        { QStringLiteral("Jm"), 40, R, B::Default, {} },
        { QStringLiteral("Dostaw./Odbior."), 80, L, B::Default, {} },
        { QStringLiteral("Pobrał/Zwrócił"), 80, L, B::Default, {} },
        { QStringLiteral("Ilość"), 60, R, B::Lime, QStringLiteral("Ilość zużytego materiału") },
        { QStringLiteral("Cena"), 50, R, B::Lime, QStringLiteral("Cena średnia ważona zużytego materiału") },
        { QStringLiteral("Wartość"), 60, R, B::Lime, used },
        { QStringLiteral("-Wartość"), 60, R, B::Lime, used },
    } };
}

} // namespace

const ColumnDef &columnDef(int column)
{
    // Made once, on the first call.
    static const std::array<ColumnDef, MaterialColumnCount> defs = makeDefs();
    Q_ASSERT(column >= 0 && column < MaterialColumnCount);
    return defs[size_t(column)];
}

QString columnName(int column)
{
    // The names are all distinct and plain ASCII, which QLatin1String and the exact match in
    // columnOfName need.
    static const std::array<const char *, MaterialColumnCount> names { "id", "budowa", "przeznaczenie",
        "indeks", "dok", "nr-dok", "poz", "nr-dok-zewn", "data-dok-zewn", "data-dok", "nazwa", "jm",
        "dostawca", "pobral", "ilosc", "cena", "wartosc", "minus-wartosc" };
    Q_ASSERT(column >= 0 && column < MaterialColumnCount);
    return QLatin1String(names[size_t(column)]);
}

int columnOfName(const QString &name)
{
    // A linear exact match, so any difference in letter case gives -1.
    for (int c = 0; c < MaterialColumnCount; ++c) {
        if (columnName(c) == name)
            return c;
    }
    return -1;
}

std::optional<ShownTextField> shownTextField(int column)
{
    // The second member says whether trailing blanks are cut before display, and only Indeks and
    // Nazwa keep theirs.
    switch (MaterialColumn(column)) {
    case ColBudowa:
        return ShownTextField { TextField::Budowa, true };
    case ColPrzeznaczenie:
        return ShownTextField { TextField::Przeznaczenie, true };
    case ColIndeks:
        return ShownTextField { TextField::Indeks, false };
    case ColDokument:
        return ShownTextField { TextField::Dokument, true };
    case ColNrDokumentu:
        return ShownTextField { TextField::NrDokumentu, true };
    case ColPozycja:
        return ShownTextField { TextField::PozycjaDokumentu, true };
    case ColNrDokZewn:
        return ShownTextField { TextField::NrDokZewn, true };
    case ColNazwa:
        return ShownTextField { TextField::Nazwa, false };
    case ColJm:
        return ShownTextField { TextField::Jm, true };
    case ColDostawca:
        return ShownTextField { TextField::DostawcaOdbiorca, true };
    case ColPobral:
        return ShownTextField { TextField::PobralZwrocil, true };
    case ColId:
    case ColDataDokZewn:
    case ColDataDokumentu:
    case ColIlosc:
    case ColCena:
    case ColWartosc:
    case ColMinusWartosc:
    // Every enumerator is listed, MaterialColumnCount too, so the switch has no default and a new
    // column shows up as unhandled.
    case MaterialColumnCount:
        break;
    }
    return std::nullopt;
}

std::optional<double> shownNumber(int column, const ElementColumns &c, size_t k)
{
    // k is the 0-based row, and callers pass position - 1.
    const double quantity = c.iloscZeZnakiem(k);
    const double value = c.wartoscZeZnakiem(k);
    // A row counts as priced when it has a price or a non-zero quantity, and an unpriced row shows
    // Ilość and Cena empty.
    const bool priced = c.hasPrice(k) || quantity != 0;
    switch (MaterialColumn(column)) {
    case ColId:
        return c.Lp(k);
    case ColDataDokZewn:
        // A date of 0 or below is an empty cell.
        return c.dataDokZewn[k] > 0 ? std::optional(c.dataDokZewn[k]) : std::nullopt;
    case ColDataDokumentu:
        return c.dataDokumentu[k] > 0 ? std::optional(c.dataDokumentu[k]) : std::nullopt;
    case ColIlosc:
        return priced ? std::optional(quantity) : std::nullopt;
    case ColCena:
        return priced ? std::optional(c.cena[k]) : std::nullopt;
    // The signed value splits between the two columns: -12.5 is empty in Wartość and 12.5 in
    // -Wartość, while zero goes to Wartość.
    case ColWartosc:
        return value >= 0 ? std::optional(value) : std::nullopt;
    case ColMinusWartosc:
        return value < 0 ? std::optional(-value) : std::nullopt;
    default:
        return std::nullopt;
    }
}
