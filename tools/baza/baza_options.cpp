/*
 * Describes and parses the command line of the baza tool. bazaOptionTable lists each option with
 * the kind of value it takes and, for choice options, the allowed words. The parser checks
 * --format against that table. parseBazaArguments walks the arguments left to right into a copy of
 * the starting options, such as those built by bazaOptionsFromView, so a later option overrides
 * both earlier ones and the view's settings. parseWhere turns one --where into a WhereFilter
 * holding either a list of values or a numeric or date range. kOrderNames maps sort order names to
 * orders and back. Errors are returned as a message in the result, never thrown.
 */
#include "tools/baza/baza_options.h"

#include "base_window/column_value_filters.h"
#include "data/date_utils.h"

#include <QDate>

#include <array>

namespace {

// One command-line name per sort order. Entry order is the order in which sortOrderNames offers
// the --sort choices.
constexpr std::array<std::pair<const char *, SortOrder>, kSortOrderCount> kOrderNames { {
    { "indeks", SortOrder::WgIndeksu },
    { "nazwa", SortOrder::WgNazwy },
    { "lp", SortOrder::WgLp },
    { "dokument", SortOrder::WgDokumentu },
    { "data", SortOrder::WgDaty },
    { "faktura", SortOrder::WgFaktury },
    { "data-faktury", SortOrder::WgDatyFaktury },
    { "cena", SortOrder::WgCeny },
} };

// Names in table order; they become the --sort choices.
QStringList sortOrderNames()
{
    QStringList names;
    for (const auto &[text, order] : kOrderNames)
        names << QLatin1String(text);
    return names;
}

} // namespace

// The static table is built on first call, and sortOrderNames and summaryRowOrderNames are read
// only once, at that moment. The --format choices are also what the parser accepts, so a format
// added here becomes valid input.
const QList<CommandLineOption> &bazaOptionTable()
{
    using Value = CommandLineOption::Value;
    static const QList<CommandLineOption> table {
        { QStringLiteral("--site"), Value::Text, {} },
        { QStringLiteral("--supplier"), Value::Text, {} },
        { QStringLiteral("--not-supplier"), Value::None, {} },
        { QStringLiteral("--taker"), Value::Text, {} },
        { QStringLiteral("--not-taker"), Value::None, {} },
        { QStringLiteral("--word"), Value::Text, {} },
        { QStringLiteral("--not-word"), Value::None, {} },
        { QStringLiteral("--ext-doc"), Value::Text, {} },
        { QStringLiteral("--not-ext-doc"), Value::None, {} },
        { QStringLiteral("--from"), Value::Text, {} },
        { QStringLiteral("--to"), Value::Text, {} },
        { QStringLiteral("--not-dates"), Value::None, {} },
        { QStringLiteral("--by-ext-date"), Value::None, {} },
        { QStringLiteral("--sort"), Value::Choice, sortOrderNames() },
        { QStringLiteral("--format"), Value::Choice,
            { QStringLiteral("txt"), QStringLiteral("slk"), QStringLiteral("html"), QStringLiteral("pdf"),
                QStringLiteral("xlsx"), QStringLiteral("csv") } },
        { QStringLiteral("--separator"), Value::Text, {} },
        { QStringLiteral("--no-titles"), Value::None, {} },
        { QStringLiteral("-o"), Value::File, {} },
        { QStringLiteral("--fit-width"), Value::None, {} },
        // The material summary, or with dimensions after it the summary by them: a value
        // that may be left out, so no choice to complete.
        { QStringLiteral("--group"), Value::None, {} },
        { QStringLiteral("--group-order"), Value::Choice, summaryRowOrderNames() },
        { QStringLiteral("--where"), Value::Text, {} },
        { QStringLiteral("--summary"), Value::None, {} },
        { QStringLiteral("--view"), Value::Text, {} },
        { QStringLiteral("--views-file"), Value::File, {} },
        { QStringLiteral("--okno"), Value::None, {} },
        { QStringLiteral("--help"), Value::None, {} },
        { QStringLiteral("-h"), Value::None, {} },
        { QStringLiteral("--version"), Value::None, {} },
    };
    return table;
}

// A linear search by exact name. An unknown option, or one without choices, gives an empty list.
QStringList bazaOptionChoices(const QString &option)
{
    for (const CommandLineOption &entry : bazaOptionTable()) {
        if (entry.name == option)
            return entry.choices;
    }
    return {};
}

// Matching is exact and case-sensitive, so "Nazwa" finds nothing and the parser reports an unknown
// sort order.
std::optional<SortOrder> sortOrderFromName(const QString &name)
{
    for (const auto &[text, order] : kOrderNames) {
        if (name == QLatin1String(text))
            return order;
    }
    return std::nullopt;
}

// Written by hand and separate from bazaOptionTable, so a new option has to be added to both.
QString bazaHelpText()
{
    return QStringLiteral(
        "Użycie: minibrevik-baza [OPCJE] PLIK...\n"
        "Czyta pliki eksportu programów PZ, RW i ZW (w podanej kolejności) i wypisuje\n"
        "bazę materiałów tak, jak pokazuje ją okno bazy materiałów.\n"
        "\n"
        "Budowa i filtry:\n"
        "  --site TEKST          wybiera z listy budów pozycję o tym tekście (\"<wszystkie>\" = wszystkie)\n"
        "  --supplier TEKST      dostawca/odbiorca zawiera TEKST; --not-supplier: nie zawiera\n"
        "  --taker TEKST         pobrał/zwrócił zawiera TEKST; --not-taker: nie zawiera\n"
        "  --word TEKST          nazwa materiału zawiera słowo; --not-word: nie zawiera\n"
        "  --ext-doc TEKST       nr dokumentu zewnętrznego zawiera TEKST; --not-ext-doc: nie zawiera\n"
        "  --from DATA, --to DATA  zakres dat (DATA jako rrrr-mm-dd); --not-dates: poza zakresem\n"
        "  --by-ext-date         zakres dat według daty dokumentu zewnętrznego\n"
        "  Opcja tekstowa z pustym tekstem jest wyłączona.\n"
        "\n"
        "Sortowanie:\n"
        "  --sort PORZĄDEK       indeks, nazwa, lp (domyślnie), dokument, data, faktura,\n"
        "                        data-faktury, cena\n"
        "\n"
        "Wynik:\n"
        "  --format FORMAT       txt (tekst rozdzielany, domyślnie), slk (SYLK), html,\n"
        "                        xlsx (skoroszyt z liczbami i datami), csv (dla Excela z polskimi\n"
        "                        ustawieniami: UTF-8, \";\", przecinek dziesiętny lokalizacji),\n"
        "                        pdf (raport do wydruku; wymaga -o PLIK)\n"
        "  --fit-width           pdf: zmniejsza raport tak, aby zmieściły się wszystkie kolumny\n"
        "                        (\"Dopasuj do szerokości strony\")\n"
        "  --group               zestawienie materiałów zamiast pozycji: jeden wiersz na materiał\n"
        "                        (Indeks, Nazwa, Jm) z ilością, wartością i liczbą pozycji\n"
        "  --group WYMIAR[,DRUGI]  zestawienie wg jednego lub dwóch wymiarów: material, site,\n"
        "                        supplier, taker, kind, document, month, ext-month; dwa dają\n"
        "                        wiersz \"Razem:\" pod każdą grupą pierwszego; z --from także\n"
        "                        \"Stan na początek\" i \"Stan na koniec\"\n"
        "  --group-order PORZĄDEK  grupy wg: key (domyślnie), value, quantity, positions;\n"
        "                        malejąco: key-desc, value-desc, quantity-desc, positions-desc\n"
        "  --separator ZNAK      znak między komórkami tekstu (domyślnie tabulator; \\t = tabulator)\n"
        "  --no-titles           bez wiersza tytułów kolumn\n"
        "  -o PLIK               zapisuje do pliku zamiast na standardowe wyjście (potok FIFO\n"
        "                        lub urządzenie dostaje tekst wprost)\n"
        "  --summary             zamiast tabeli wypisuje na standardowe wyjście błędów tytuł,\n"
        "                        liczbę wierszy i RAZEM (z -o PLIK tabela trafia też do pliku)\n"
        "\n"
        "  --where KOLUMNA=WARTOŚĆ[|WARTOŚĆ…]  zostawia wiersze, których komórka w kolumnie\n"
        "                        pokazuje jedną z wartości (\"(puste)\" = pusta komórka); dla\n"
        "                        liczb i dat także KOLUMNA=OD..DO (daty rrrr-mm-dd, jedną\n"
        "                        granicę można pominąć); można powtarzać, wszystkie naraz.\n"
        "                        Kolumny: id, budowa, przeznaczenie, indeks, dok, nr-dok, poz,\n"
        "                        nr-dok-zewn, data-dok-zewn, data-dok, nazwa, jm, dostawca,\n"
        "                        pobral, ilosc, cena, wartosc, minus-wartosc\n"
        "\n"
        "  --view NAZWA          stosuje zapisany widok okna (\"Widoki\") przed innymi opcjami:\n"
        "                        budowę, filtry, filtry kolumn, sortowanie, zestawienie i kolumny;\n"
        "                        dalsze opcje zmieniają to, co widok ustawia\n"
        "  --views-file PLIK     bierze widoki z wyeksportowanego pliku (.json) zamiast\n"
        "                        z ustawień programu\n"
        "\n"
        "  --okno                otwiera okno bazy materiałów na podanych plikach\n"
        "  --help                pokazuje ten opis\n"
        "  --version             pokazuje wersję\n"
        "\n"
        "Kod wyjścia: 0 gotowe, 1 błąd odczytu lub zapisu, 2 błędne wywołanie (także -o PLIK,\n"
        "który jest jednym z plików wejściowych).\n");
}

// A view without a site selects "<wszystkie>", which means every site; siteFromView stays true
// until a --site option clears it. Grouping is switched on by either a summary or groups, but
// dimensions are copied only when groups are shown. A summary-only view therefore gives the
// material summary without dimensions. The whole layout is kept in viewColumns.
BazaOptions bazaOptionsFromView(const SavedView &view)
{
    BazaOptions o;
    o.site = view.site.value_or(QStringLiteral("<wszystkie>"));
    o.siteFromView = true;
    o.filters = view.filters;
    o.where = view.columnValues;
    o.sortOrder = view.layout.sortOrder;
    o.group = view.layout.summaryShown || view.layout.groupsShown;
    if (view.layout.groupsShown)
        o.grouping = view.layout.grouping;
    o.groupOrder = view.layout.groupOrder;
    o.groupDescending = view.layout.groupDescending;
    o.viewColumns = view.layout;
    return o;
}

// start is copied, so the caller's options are left unchanged. On failure, the returned options
// hold whatever was parsed before the bad argument, alongside the error message.
BazaParseResult parseBazaArguments(const QStringList &arguments, const BazaOptions &start)
{
    BazaParseResult result;
    result.options = start;
    BazaOptions &o = result.options;
    FilterPanel &f = o.filters;
    auto fail = [&](const QString &message) {
        result.error = message;
        return result;
    };

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // Takes the next argument and advances i, so a value is never read as an option: "--word
        // -x" sets the word to "-x". Returns false when the option is the last argument.
        auto value = [&](QString &out) {
            if (i + 1 >= arguments.size())
                return false;
            out = arguments.at(++i);
            return true;
        };
        QString v;
        auto needsValue = [&]() { return fail(QStringLiteral("opcja %1 wymaga wartości").arg(arg)); };
        // The text is stored either way, but an empty text switches the filter off. "--supplier
        // ''" therefore cancels a supplier filter set by a view.
        auto text = [&](bool &checked, QString &field) {
            if (!value(v))
                return false;
            field = v;
            checked = !v.isEmpty();
            return true;
        };
        // Returns an error message, or an empty string on success. The format is strict
        // yyyy-MM-dd, so a month written without its leading zero is rejected.
        auto date = [&](bool &checked, QDate &field) -> QString {
            if (!value(v))
                return QStringLiteral("opcja %1 wymaga wartości").arg(arg);
            const QDate d = QDate::fromString(v, u"yyyy-MM-dd");
            if (!d.isValid())
                return QStringLiteral("błędna data „%1” (oczekiwano rrrr-mm-dd)").arg(v);
            field = d;
            checked = true;
            return {};
        };

        // --help and --version only set flags and parsing goes on, so a later unknown option still
        // fails.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            o.help = true;
        } else if (arg == QLatin1String("--version")) {
            o.version = true;
        } else if (arg == QLatin1String("--site")) {
            if (!value(v))
                return needsValue();
            o.site = v;
            o.siteFromView = false;
        } else if (arg == QLatin1String("--supplier")) {
            if (!text(f.supplierChecked, f.supplierText))
                return needsValue();
        } else if (arg == QLatin1String("--not-supplier")) {
            // The not- options only invert a filter; they never switch one on.
            f.notSupplier = true;
        } else if (arg == QLatin1String("--taker")) {
            if (!text(f.takerChecked, f.takerText))
                return needsValue();
        } else if (arg == QLatin1String("--not-taker")) {
            f.notTaker = true;
        } else if (arg == QLatin1String("--word")) {
            if (!text(f.wordChecked, f.wordText))
                return needsValue();
        } else if (arg == QLatin1String("--not-word")) {
            f.notWord = true;
        } else if (arg == QLatin1String("--ext-doc")) {
            if (!text(f.extDocChecked, f.extDocText))
                return needsValue();
        } else if (arg == QLatin1String("--not-ext-doc")) {
            f.notExtDoc = true;
        } else if (arg == QLatin1String("--from")) {
            if (const QString e = date(f.dateFromChecked, f.dateFrom); !e.isEmpty())
                return fail(e);
        } else if (arg == QLatin1String("--to")) {
            if (const QString e = date(f.dateToChecked, f.dateTo); !e.isEmpty())
                return fail(e);
        } else if (arg == QLatin1String("--not-dates")) {
            f.notDates = true;
        } else if (arg == QLatin1String("--by-ext-date")) {
            f.byExtDocDate = true;
        } else if (arg == QLatin1String("--sort")) {
            if (!value(v))
                return needsValue();
            const auto order = sortOrderFromName(v);
            if (!order)
                return fail(QStringLiteral("nieznany porządek sortowania „%1”").arg(v));
            o.sortOrder = *order;
        } else if (arg == QLatin1String("--format")) {
            if (!value(v))
                return needsValue();
            if (!bazaOptionChoices(arg).contains(v))
                return fail(QStringLiteral("nieznany format „%1”").arg(v));
            o.format = v;
        } else if (arg == QLatin1String("--separator")) {
            if (!value(v))
                return needsValue();
            // The two characters backslash and t, as typed, become a real tab. Anything else must
            // be exactly one character, so ";;" is rejected.
            if (v == QLatin1String("\\t"))
                v = QStringLiteral("\t");
            if (v.size() != 1)
                return fail(QStringLiteral("separator musi być jednym znakiem, a jest „%1”").arg(v));
            o.separator = v.at(0);
        } else if (arg == QLatin1String("--no-titles")) {
            o.withTitles = false;
        } else if (arg == QLatin1String("-o")) {
            // An empty output name is reported the same way as a missing one.
            if (!value(v) || v.isEmpty())
                return needsValue();
            o.outputFile = v;
        } else if (arg == QLatin1String("--group")) {
            // Dimensions set earlier are cleared first. The next argument is taken only if
            // parseSummaryGrouping accepts it; otherwise it stays for the next round, as an option
            // or a file.
            o.group = true;
            o.grouping.reset();
            // Dimensions may follow; anything else after it is the next argument.
            if (i + 1 < arguments.size()) {
                if (const auto grouping = parseSummaryGrouping(arguments.at(i + 1))) {
                    o.grouping = grouping;
                    ++i;
                }
            }
        } else if (arg.startsWith(QLatin1String("--group="))) {
            o.group = true;
            // Skips the 8 characters of "--group="; in this form the dimensions are required and
            // must parse.
            const QString dimensions = arg.mid(8);
            o.grouping = parseSummaryGrouping(dimensions);
            if (!o.grouping)
                return fail(QStringLiteral("nieznane zestawienie „%1” (jeden lub dwa z: %2, po przecinku)")
                                .arg(dimensions, summaryDimensionNames().join(QStringLiteral(", "))));
        } else if (arg == QLatin1String("--where")) {
            if (!value(v))
                return needsValue();
            QString error;
            // parseWhere fills error itself, and that message is returned as given.
            const std::optional<WhereFilter> where = parseWhere(v, error);
            if (!where)
                return fail(error);
            // A column's filter given again (over a view's) replaces it.
            o.where.removeIf([&where](const WhereFilter &w) { return w.column == where->column; });
            o.where << *where;
        } else if (arg == QLatin1String("--group-order")) {
            if (!value(v))
                return needsValue();
            const auto order = parseSummaryRowOrder(v);
            if (!order)
                return fail(QStringLiteral("nieznany porządek zestawienia „%1”").arg(v));
            o.groupOrder = order->first;
            o.groupDescending = order->second;
        } else if (arg == QLatin1String("--fit-width")) {
            o.fitWidth = true;
        } else if (arg == QLatin1String("--summary")) {
            o.summary = true;
        } else if (arg == QLatin1String("--view")) {
            // A name for which savedViewName gives an empty result is reported as a missing value;
            // only the name is stored here.
            if (!value(v) || savedViewName(v).isEmpty())
                return needsValue();
            o.viewName = v;
        } else if (arg == QLatin1String("--views-file")) {
            if (!value(v) || v.isEmpty())
                return needsValue();
            o.viewsFile = v;
        } else if (arg == QLatin1String("--okno")) {
            o.window = true;
        } else if (arg == QLatin1String("--")) {
            // After "--" every argument is a file name, even one that starts with '-'.
            o.files += arguments.mid(i + 1);
            break;
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            return fail(QStringLiteral("nieznana opcja %1").arg(arg));
        } else {
            o.files << arg;
        }
    }
    // --version skips the final checks, so it works without files; --help skips the file and pdf
    // checks as well.
    if (o.version)
        return result;
    if (!o.help && o.files.isEmpty())
        return fail(QStringLiteral("nie podano żadnego pliku eksportu"));
    // A pdf can only be written to a file given with -o, never to standard output.
    if (o.format == QLatin1String("pdf") && o.outputFile.isEmpty() && !o.help)
        return fail(QStringLiteral("format pdf wymaga pliku wyniku (-o PLIK)"));
    return result;
}

// A name's position in this list is its column number, so indexOf on this list gives the column
// directly.
QStringList whereColumnNames()
{
    QStringList names;
    for (int c = 0; c < MaterialColumnCount; ++c)
        names << columnName(c);
    return names;
}

std::optional<WhereFilter> parseWhere(const QString &text, QString &error)
{
    // Only the first '=' splits the text, so "nazwa=a=b" gives the value "a=b".
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    // Trimmed and lowercased, so " Ilosc =5" matches "ilosc".
    const QString name = text.left(eq).trimmed().toLower();
    WhereFilter w;
    w.column = int(whereColumnNames().indexOf(name));
    // eq is -1 when there is no '=' and 0 when the name is empty; both are rejected, as is an
    // unknown name.
    if (eq <= 0 || w.column < 0) {
        error = QStringLiteral("błędne --where „%1” (oczekiwano KOLUMNA=WARTOŚĆ; kolumny: %2)")
                    .arg(text, whereColumnNames().join(QStringLiteral(", ")));
        return std::nullopt;
    }
    const QString value = text.mid(eq + 1);
    // Only range columns containing ".." are parsed as ranges; anywhere else ".." is part of a
    // literal value. Examples: "ilosc=5..10" gives 5 and 10, "..10" has no lower bound, and
    // "cena=1,5.." gives 1.5 as its lower bound. Commas become dots, so Polish decimals parse.
    // Dates are stored as the number DateFromQDate returns. The upper part is everything after the
    // first "..", so "1..2..3" fails on "2..3".
    if (ColumnValueFilters::isRangeColumn(w.column) && value.contains(QStringLiteral(".."))) {
        const bool isDate = w.column == ColDataDokumentu || w.column == ColDataDokZewn;
        const auto bound = [&](const QString &part, std::optional<double> &out) {
            if (part.trimmed().isEmpty())
                return true;
            if (isDate) {
                const QDate d = QDate::fromString(part.trimmed(), u"yyyy-MM-dd");
                if (d.isValid())
                    out = DateFromQDate(d);
                return d.isValid();
            }
            bool ok = false;
            out = QString(part.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            return ok;
        };
        w.range = true;
        if (!bound(value.section(QStringLiteral(".."), 0, 0), w.from)
            || !bound(value.section(QStringLiteral(".."), 1), w.to)) {
            error = QStringLiteral("błędny zakres „%1” w --where (oczekiwano OD..DO, %2)")
                        .arg(value, isDate ? QStringLiteral("daty rrrr-mm-dd") : QStringLiteral("liczby"));
            return std::nullopt;
        }
        return w;
    }
    // Values are split on '|' without trimming: "jm=szt|kg" gives "szt" and "kg", while "jm="
    // gives one empty value.
    w.values = value.split(QLatin1Char('|'));
    return w;
}
