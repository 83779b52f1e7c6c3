// Saved views without a window: their readable items in the settings and in the JSON
// file, damaged entries, names and the clashes of an import.

#include "base_window/columns.h"
#include "base_window/saved_view.h"
#include "base_window/saved_view_file.h"
#include "base_window/saved_view_list.h"
#include "base_window/saved_view_store.h"
#include "common/qt_print.h"
#include "data/date_utils.h"
#include "data/errors.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>

// Messages of failed expectations name the texts.
inline std::ostream &operator<<(std::ostream &os, const QString &s)
{
    // Converts through toStdString, which yields UTF-8, so Polish letters print as they are.
    return os << s.toStdString();
}

namespace {

// Turns a list of UTF-8 literals into a QStringList for the case tables of the import tests.
QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *t : list)
        out << QString::fromUtf8(t);
    return out;
}

// Each Store owns its own temporary folder, removed along with it, so no test sees another's
// settings or files.
class Store
{
public:
    QString path() const { return m_dir.filePath(QStringLiteral("Selvin.conf")); }
    // Returns a fresh QSettings over the INI file on each call. When a temporary from open() is
    // destroyed at the end of its statement, QSettings writes its changes out, so the next open()
    // reads them from the file.
    std::unique_ptr<QSettings> open() const
    {
        return std::make_unique<QSettings>(path(), QSettings::IniFormat);
    }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// A view with a name, every other item left as a default SavedView holds it.
SavedView named(const QString &name)
{
    SavedView view;
    view.name = name;
    return view;
}

// A view with every item away from a new window's.
SavedView everything()
{
    // The name holds a comma, a semicolon, Polish letters and typographic quotes, all of which the
    // stored text must carry unchanged.
    SavedView v = named(QStringLiteral("Cement, wapno; Żółć „I kw.”"));
    v.site = QStringLiteral("Most na Wiśle");
    FilterPanel &f = v.filters;
    f.supplierChecked = true;
    f.supplierText = QStringLiteral("Hurtownia, Łódź");
    f.notSupplier = true;
    f.takerChecked = true;
    f.takerText = QStringLiteral("Kowalski");
    f.notTaker = true;
    f.dateFromChecked = true;
    f.dateFrom = QDate(2003, 3, 1);
    f.dateToChecked = true;
    f.dateTo = QDate(2003, 3, 31);
    f.notDates = true;
    f.byExtDocDate = true;
    f.wordChecked = true;
    f.wordText = QStringLiteral("cegła");
    f.notWord = true;
    f.extDocChecked = true;
    f.extDocText = QStringLiteral("FV/1");
    f.notExtDoc = true;
    // Value lists with an empty marker and a text holding a comma and quotes. Ranges with both
    // bounds, with only a lower date, and with only an upper number.
    v.columnValues = {
        { ColDokument, { QStringLiteral("PZ"), QStringLiteral("ZW") }, false, {}, {} },
        { ColDataDokumentu, {}, true, DateFromQDate(QDate(2003, 3, 2)), {} },
        { ColDostawca, { QStringLiteral("(puste)"), QStringLiteral("Skład \"Pod, Dębem\"") }, false, {}, {} },
        { ColIlosc, {}, true, -1.5, 2.25 },
        { ColCena, {}, true, {}, 400 },
    };
    // true is written as "nazwa-desc", as the settings text test below expects.
    v.layout.columnSort = ColumnSortState { ColNazwa, true };
    WindowLayout &l = v.layout;
    l.sortOrder = SortOrder::WgDatyFaktury;
    l.filterPanelShown = true;
    l.groupsShown = true;
    l.grouping = { SummaryDimension::Site, SummaryDimension::Month };
    l.groupOrder = SummaryRowOrder::ByValue;
    l.groupDescending = true;
    l.columnWidths[ColNazwa] = 333;
    l.columnWidths[ColIlosc] = 1;
    // Hidden columns are stored by their names, as "przeznaczenie, minus-wartosc" below.
    l.columnVisible[ColPrzeznaczenie] = false;
    l.columnVisible[ColMinusWartosc] = false;
    l.summaryColumnWidths[SumNazwa] = 250;
    l.summaryColumnVisible[SumIloscZW] = false;
    return v;
}

// Views whose every item is read back as it was written.
QList<SavedView> roundTripCases()
{
    // Edge cases of single items: summary shown, an empty value list against a one-value list, a
    // null site, and a null start date with a leap-day end date. The last case is the view with
    // every item set.
    SavedView standard = named(QStringLiteral("Nowe okno"));
    SavedView summary = named(QStringLiteral("zestawienie"));
    summary.layout.summaryShown = true;
    SavedView emptyList = named(QStringLiteral("nic nie zaznaczone"));
    emptyList.columnValues = { { ColJm, {}, false, {}, {} } };
    SavedView oneValue = named(QStringLiteral("jedna wartość"));
    oneValue.columnValues = { { ColJm, { QStringLiteral("t") }, false, {}, {} } };
    SavedView emptySite = named(QStringLiteral("bez budowy"));
    emptySite.site = QString();
    SavedView undated = named(QStringLiteral("bez dat"));
    undated.filters.dateFrom = QDate();
    undated.filters.dateTo = QDate(2024, 2, 29);
    return { standard, summary, emptyList, oneValue, emptySite, undated, everything() };
}

TEST(SavedViewStore, everyItemComesBackFromTheSettings)
{
    // Writing and reading each use their own QSettings, so the comparison is against what reached
    // the file.
    Store store;
    const QList<SavedView> views = roundTripCases();
    WriteSavedViews(*store.open(), views);
    const SavedViewsRead read = ReadSavedViews(*store.open());
    EXPECT_TRUE(read.notices.isEmpty()) << read.notices.join(QLatin1Char('\n'));
    ASSERT_EQ(read.views.size(), views.size());
    for (qsizetype i = 0; i < views.size(); ++i)
        EXPECT_TRUE(read.views[i] == views[i]) << views[i].name;
}

TEST(SavedViewFile, everyItemComesBackFromTheFile)
{
    Store store;
    const QList<SavedView> views = roundTripCases();
    // Export and import use one path in the temporary folder. The order of the views and every
    // item must survive.
    const QString path = store.filePath(QStringLiteral("widoki.json"));
    ExportSavedViews(path, views);
    const QList<SavedView> read = ImportSavedViews(path);
    ASSERT_EQ(read.size(), views.size());
    for (qsizetype i = 0; i < views.size(); ++i)
        EXPECT_TRUE(read[i] == views[i]) << views[i].name;
}

TEST(SavedViewStore, itemsAreReadableTextOneKeyEach)
{
    Store store;
    // The second view hides nothing: its empty lists are empty texts.
    WriteSavedViews(*store.open(), { everything(), named(QStringLiteral("nowy")) });
    // The raw INI text is checked. QSettings writes the group [Widoki] and the key levels under it
    // with backslashes, one key per item.
    QFile file(store.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The site is matched only up to "Wi". The grouping list is quoted because it holds a comma,
    // and an open range keeps its ".." with the missing bound empty.
    for (const char *line : { "[Widoki]", "Widok1\\Sortowanie=wg Daty faktury", "Widok1\\Budowa=Most na Wi",
             "Widok1\\Filtr\\OdDaty=2003-03-01", "Widok1\\ZakresKolumny\\ilosc=-1.5..2.25",
             "Widok1\\ZakresKolumny\\data-dok=2003-03-02..", "Widok1\\WartosciKolumny\\dok=PZ, ZW",
             "Widok1\\UkryteKolumny=przeznaczenie, minus-wartosc", "Widok1\\ZestawienieWgCech=\"site,month\"",
             "Widok1\\PorzadekZestawieniaWg=value-desc", "Widok1\\SortowanieKolumny=nazwa-desc",
             "Widok2\\UkryteKolumny=\n" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text;
    EXPECT_FALSE(text.contains(QStringLiteral("@"))) << "no list written in Qt's own notation\n" << text;
}

TEST(SavedViewStore, theColumnSortIsWrittenOnlyWhenSet)
{
    // savedViewItems gives the key-to-text items of one view. A view without a column sort has no
    // SortowanieKolumny key at all, while an empty SortowanieKolumny counts as damaged below.
    EXPECT_FALSE(savedViewItems(named(QStringLiteral("a"))).contains(QStringLiteral("SortowanieKolumny")));
    EXPECT_TRUE(savedViewItems(everything()).contains(QStringLiteral("SortowanieKolumny")));
}

// Each item damaged in turn: that view is passed over with a notice naming it and the
// item, the views around it are read.
struct DamagedItem
{
    // Key relative to a view's entry, with '/' between levels as QSettings takes it.
    const char *key;
    // A string or, for width lists, a QStringList, which the JSON test turns into an array.
    QVariant value;
};
// Every value here is one a reader must refuse: a blank name, booleans given as "tak", "2" or "x",
// an impossible or day-first date, and ranges without "..", without bounds, on a text column or
// with a bad month. The rest are an unknown sort, a repeated grouping, too few widths, a zero, a
// non-number or an outsized width, and an unknown hidden summary column.
const DamagedItem kDamagedItems[] = {
    { "Nazwa", QStringLiteral("   ") },
    { "Filtr/DostawcaWlaczony", QStringLiteral("tak") },
    { "Filtr/BezDostawcy", QStringLiteral("2") },
    { "Filtr/PobralWlaczony", QStringLiteral("x") },
    { "Filtr/BezPobral", QStringLiteral("x") },
    { "Filtr/OdDatyWlaczony", QStringLiteral("x") },
    { "Filtr/OdDaty", QStringLiteral("2003-02-30") },
    { "Filtr/DoDatyWlaczony", QStringLiteral("x") },
    { "Filtr/DoDaty", QStringLiteral("31.3.2003") },
    { "Filtr/PozaDatami", QStringLiteral("x") },
    { "Filtr/WgDatyDokZewn", QStringLiteral("x") },
    { "Filtr/SlowoWlaczone", QStringLiteral("x") },
    { "Filtr/BezSlowa", QStringLiteral("x") },
    { "Filtr/NrDokZewnWlaczony", QStringLiteral("x") },
    { "Filtr/BezNrDokZewn", QStringLiteral("x") },
    { "ZakresKolumny/ilosc", QStringLiteral("dużo..10") },
    { "ZakresKolumny/ilosc", QStringLiteral("5") },
    { "ZakresKolumny/ilosc", QStringLiteral("..") },
    { "ZakresKolumny/data-dok", QStringLiteral("2003-13-01..") },
    { "ZakresKolumny/nazwa", QStringLiteral("a..b") },
    { "SortowanieKolumny", QStringLiteral("") },
    { "Sortowanie", QStringLiteral("wg Koloru") },
    { "PanelFiltrow", QStringLiteral("x") },
    { "Zestawienie", QStringLiteral("x") },
    { "ZestawienieWg", QStringLiteral("x") },
    { "ZestawienieWgCech", QStringLiteral("site,site") },
    { "PorzadekZestawieniaWg", QStringLiteral("losowo") },
    { "SzerokosciKolumn", QStringList { QStringLiteral("35"), QStringLiteral("42") } },
    { "SzerokosciKolumn",
        QStringLiteral("35,42,45,65,40,35,35,60,66,56,0,40,80,80,60,50,60,60").split(u',') },
    { "SzerokosciKolumn",
        QStringLiteral("35,42,45,65,40,35,35,60,66,56,150,40,80,80,60,50,60,szeroko").split(u',') },
    { "SzerokosciKolumnZestawienia", QStringLiteral("65,150,99999,60,60,50,60,60,60").split(u',') },
    { "UkryteKolumnyZestawienia", QStringLiteral("pierwsza") },
};

TEST(SavedViewStore, aDamagedViewIsPassedOverWithANoticeNamingIt)
{
    // A fresh store for each item, so only one item is damaged at a time.
    for (const DamagedItem &d : kDamagedItems) {
        Store store;
        WriteSavedViews(*store.open(),
            { named(QStringLiteral("przed")), named(QStringLiteral("Zepsuty")),
                named(QStringLiteral("po")) });
        // Overwrites one key of the middle entry, Widok2, whose name is "Zepsuty". The temporary
        // QSettings writes it out at once.
        store.open()->setValue(QStringLiteral("Widoki/Widok2/") + QLatin1String(d.key), d.value);

        const SavedViewsRead read = ReadSavedViews(*store.open());
        ASSERT_EQ(read.views.size(), 2) << d.key;
        EXPECT_EQ(read.views[0].name, QStringLiteral("przed"));
        EXPECT_EQ(read.views[1].name, QStringLiteral("po"));
        ASSERT_EQ(read.notices.size(), 1) << d.key;
        // With a blank name the view can only be named by its entry, „Widok2”; otherwise it is
        // named by its name, and the notice also names the bad key.
        const QString name = QLatin1String(d.key) == QLatin1String("Nazwa") ? QStringLiteral("„Widok2”")
                                                                            : QStringLiteral("„Zepsuty”");
        EXPECT_TRUE(read.notices[0].contains(name)) << read.notices[0];
        EXPECT_TRUE(read.notices[0].contains(QStringLiteral("pominięty"))) << read.notices[0];
        if (QLatin1String(d.key) != QLatin1String("Nazwa")) {
            EXPECT_TRUE(read.notices[0].contains(QLatin1String(d.key))) << read.notices[0];
        }
    }
}

TEST(SavedViewFile, aDamagedViewMakesTheFileRefusedNamingFileAndView)
{
    for (const DamagedItem &d : kDamagedItems) {
        // Takes the JSON of one freshly exported view as a base, so only the damaged item differs
        // from a good entry.
        QJsonObject view = QJsonDocument::fromJson(SavedViewsJson({ named(QStringLiteral("Zepsuty")) }))
                               .object()
                               .value(QStringLiteral("widoki"))
                               .toArray()
                               .at(0)
                               .toObject();
        // Width lists become JSON arrays and every other value a string, so booleans arrive as
        // texts too.
        view.insert(QLatin1String(d.key),
            d.value.typeId() == QMetaType::QStringList
                ? QJsonValue(QJsonArray::fromStringList(d.value.toStringList()))
                : QJsonValue(d.value.toString()));
        QJsonObject root;
        root.insert(QStringLiteral("format"), QStringLiteral("minibrevik-widoki"));
        root.insert(QStringLiteral("wersja"), 1);
        // A good view first puts the damaged one second, the number the message uses when the name
        // is blank.
        root.insert(QStringLiteral("widoki"),
            QJsonArray { QJsonObject { { QStringLiteral("Nazwa"), QStringLiteral("dobry") } }, view });
        try {
            // Unlike the settings, where a damaged view is passed over, one damaged view refuses
            // the whole file with a UserError.
            ParseSavedViewsJson(QJsonDocument(root).toJson(), QStringLiteral("/tmp/od biura.json"));
            ADD_FAILURE() << "no error for " << d.key;
        } catch (const UserError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("„/tmp/od biura.json”"))) << e.message();
            EXPECT_TRUE(e.message().contains(QLatin1String("Nazwa") == QLatin1String(d.key)
                    ? QStringLiteral("widok nr 2")
                    : QStringLiteral("widok „Zepsuty”")))
                << e.message();
        }
    }
}

TEST(SavedViewFile, aFileThatIsNoFileOfViewsIsRefusedWithItsName)
{
    // Each text is either not JSON, JSON of the wrong shape, or a view file broken in its header
    // or list. The second part is the reason the message must contain.
    const std::pair<const char *, const char *> cases[] = {
        { "", "to nie jest tekst JSON" },
        { "{ \"format\": \"minibrevik-widoki\", \"wersja\": 1, \"widoki\": [", "to nie jest tekst JSON" },
        { "[1, 2]", "brak oznaczenia" },
        { "{ \"widoki\": [] }", "brak oznaczenia" },
        { "{ \"format\": \"minibrevik-widoki\", \"widoki\": [] }", "brak numeru wersji" },
        { "{ \"format\": \"minibrevik-widoki\", \"wersja\": \"1\", \"widoki\": [] }", "brak numeru wersji" },
        { "{ \"format\": \"minibrevik-widoki\", \"wersja\": 1 }", "brak listy widoków" },
        { "{ \"format\": \"minibrevik-widoki\", \"wersja\": 1, \"widoki\": [ 5 ] }",
            "widok nr 1 nie jest obiektem" },
        { "{ \"format\": \"minibrevik-widoki\", \"wersja\": 1, \"widoki\": [ {} ] }",
            "widok nr 1 jest uszkodzony (brak nazwy)" },
    };
    for (const auto &[json, expected] : cases) {
        try {
            ParseSavedViewsJson(QByteArray(json), QStringLiteral("widoki.json"));
            ADD_FAILURE() << "no error for " << json;
        } catch (const UserError &e) {
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("Plik „widoki.json” nie jest poprawnym plikiem widoków: ")))
                << e.message();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(expected))) << e.message();
        }
    }
}

TEST(SavedViewFile, aNewerProgramsFileIsReadAsFarAsItGoes)
{
    // Version 7, unknown keys at the top and in the view, and an unknown column are not refused.
    // The known items are read, the name is trimmed and a JSON true is taken as a boolean.
    const QByteArray json = R"({ "format": "minibrevik-widoki", "wersja": 7, "nowe": { "a": 1 },
        "widoki": [ { "Nazwa": " Z nowego ", "Sortowanie": "wg Nazwy", "Kolor": "zielony",
                      "WartosciKolumny/kolumna-z-przyszlosci": ["a"], "Wykres": { "typ": "słupki" },
                      "Filtr/DostawcaWlaczony": true, "Filtr/Dostawca": "Skład" } ] })";
    const QList<SavedView> views = ParseSavedViewsJson(json, QStringLiteral("nowy.json"));
    ASSERT_EQ(views.size(), 1);
    SavedView expected = named(QStringLiteral("Z nowego"));
    expected.layout.sortOrder = SortOrder::WgNazwy;
    expected.filters.supplierChecked = true;
    expected.filters.supplierText = QStringLiteral("Skład");
    EXPECT_TRUE(views[0] == expected);
}

TEST(SavedViewStore, unknownKeysAreIgnoredAndMissingOnesTakeANewWindowsValues)
{
    Store store;
    {
        const std::unique_ptr<QSettings> s = store.open();
        s->setValue(QStringLiteral("Widoki/Widok1/Nazwa"), QStringLiteral("stary"));
        // Zestawienie given as the text "true" is read as the summary shown. The Wykres key and a
        // range of an unknown column are ignored, and the group Inne is not a view entry.
        s->setValue(QStringLiteral("Widoki/Widok1/Zestawienie"), QStringLiteral("true"));
        s->setValue(QStringLiteral("Widoki/Widok1/Wykres/Typ"), QStringLiteral("kołowy"));
        s->setValue(QStringLiteral("Widoki/Widok1/ZakresKolumny/nowa-kolumna"), QStringLiteral("cokolwiek"));
        s->setValue(QStringLiteral("Widoki/Inne/Nazwa"), QStringLiteral("nie widok"));
    }
    const SavedViewsRead read = ReadSavedViews(*store.open());
    EXPECT_TRUE(read.notices.isEmpty());
    ASSERT_EQ(read.views.size(), 1);
    SavedView expected = named(QStringLiteral("stary"));
    expected.layout.summaryShown = true;
    // Apart from the name and the summary, the view equals a default one.
    EXPECT_TRUE(read.views[0] == expected);
}

TEST(SavedViewStore, savingKeepsAnEntryItCouldNotReadAndReplacesTheOthers)
{
    Store store;
    WriteSavedViews(*store.open(),
        { named(QStringLiteral("a")), named(QStringLiteral("b")), named(QStringLiteral("c")) });
    // Damages the entry of view b so that it is passed over when read.
    store.open()->setValue(QStringLiteral("Widoki/Widok2/Sortowanie"), QStringLiteral("wg Koloru"));
    const SavedViewsRead before = ReadSavedViews(*store.open());
    ASSERT_EQ(before.views.size(), 2);

    // Only c and d are saved. The unread entry Widok2 is left as it was, and the two views land in
    // other entries.
    WriteSavedViews(*store.open(), { named(QStringLiteral("c")), named(QStringLiteral("d")) });

    const std::unique_ptr<QSettings> s = store.open();
    EXPECT_EQ(s->value(QStringLiteral("Widoki/Widok2/Nazwa")).toString(), QStringLiteral("b"));
    EXPECT_EQ(s->value(QStringLiteral("Widoki/Widok2/Sortowanie")).toString(), QStringLiteral("wg Koloru"));
    const SavedViewsRead after = ReadSavedViews(*s);
    EXPECT_EQ(after.views.size(), 2);
    EXPECT_EQ(after.views.value(0).name, QStringLiteral("c"));
    EXPECT_EQ(after.views.value(1).name, QStringLiteral("d"));
    // The kept entry is still damaged, so every read repeats its notice.
    EXPECT_EQ(after.notices.size(), 1);
}

TEST(SavedViewStore, aNameTheSettingsHoldTwiceIsReadOnce)
{
    Store store;
    WriteSavedViews(*store.open(), { named(QStringLiteral("Łąka")), named(QStringLiteral("inny")) });
    // Names that differ only in letter case clash: the earlier entry wins, and the later one is
    // passed over with a notice naming it.
    store.open()->setValue(QStringLiteral("Widoki/Widok2/Nazwa"), QStringLiteral("ŁĄKA"));
    const SavedViewsRead read = ReadSavedViews(*store.open());
    ASSERT_EQ(read.views.size(), 1);
    EXPECT_EQ(read.views[0].name, QStringLiteral("Łąka"));
    ASSERT_EQ(read.notices.size(), 1);
    EXPECT_TRUE(read.notices[0].contains(QStringLiteral("„ŁĄKA”"))) << read.notices[0];

    // Saving keeps the entry passed over.
    WriteSavedViews(*store.open(), read.views);
    // Saving the one view read does not overwrite the entry that was passed over.
    EXPECT_EQ(store.open()->value(QStringLiteral("Widoki/Widok2/Nazwa")).toString(), QStringLiteral("ŁĄKA"));
    EXPECT_EQ(ReadSavedViews(*store.open()).views.size(), 1);
}

TEST(SavedViewList, namesAreTrimmedNeverEmptyAndUniqueRegardlessOfLetterCase)
{
    // Names are trimmed when the list is built.
    SavedViewList list({ named(QStringLiteral("  Żółta łąka ")), named(QStringLiteral("Cement")) });
    EXPECT_EQ(list.names(), (QStringList { QStringLiteral("Żółta łąka"), QStringLiteral("Cement") }));

    struct Case
    {
        const char *name;
        // Index of the view being renamed, or −1 for a new view. A view may take its own name in
        // another letter case.
        int renamed;
        const char *problem; // empty: the name will do
    };
    // Comparison trims and ignores letter case, Polish letters included, but not diacritics, so
    // "Zolta laka" is new. The message quotes the existing view's spelling.
    const Case cases[] = {
        { "", -1, "Nazwa widoku nie może być pusta." },
        { " \t ", -1, "Nazwa widoku nie może być pusta." },
        { "ŻÓŁTA ŁĄKA", -1, "Widok o nazwie „Żółta łąka” już istnieje." },
        { " cement ", -1, "Widok o nazwie „Cement” już istnieje." },
        { "cement", 0, "Widok o nazwie „Cement” już istnieje." },
        { "ŻÓŁTA ŁĄKA", 0, "" },
        { "Zolta laka", -1, "" },
        { "Piasek", 1, "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(list.nameProblem(QString::fromUtf8(c.name), c.renamed), QString::fromUtf8(c.problem))
            << c.name;

    // rename trims but keeps the new spelling.
    list.rename(0, QStringLiteral(" ŻÓŁTA ŁĄKA "));
    EXPECT_EQ(list.views()[0].name, QStringLiteral("ŻÓŁTA ŁĄKA"));
    SavedView replaced = named(QStringLiteral("CEMENT"));
    replaced.layout.sortOrder = SortOrder::WgCeny;
    // put replaces, in its place, the view whose name matches regardless of case, taking the new
    // spelling and items. indexOf likewise ignores case.
    list.put(replaced);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.views()[1].name, QStringLiteral("CEMENT"));
    EXPECT_EQ(list.views()[1].layout.sortOrder, SortOrder::WgCeny);
    EXPECT_EQ(list.indexOf(QStringLiteral("żółta łąka")), 0);
    list.remove(0);
    EXPECT_EQ(list.names(), QStringList { QStringLiteral("CEMENT") });
}

TEST(SavedViewList, anImportAsksAtEveryClashUntilAnAnswerForAll)
{
    using A = SavedViewList::ClashAnswer;
    struct Case
    {
        const char *name;
        QList<A> answers;
        QStringList asked;
        QStringList sortedByPrice; // names whose view is the file's after the import
        int added, replaced, skipped;
    };
    // The list holds a and b; the file brings A, c and B, all sorted by price, so A and B clash
    // and c is added without a question. Questions carry the file's spelling, and ReplaceAll or
    // SkipAll end them.
    const Case cases[] = {
        { "replace, skip", { A::Replace, A::Skip }, texts({ "A", "B" }), texts({ "a", "c" }), 1, 1, 1 },
        { "skip, replace", { A::Skip, A::Replace }, texts({ "A", "B" }), texts({ "b", "c" }), 1, 1, 1 },
        { "replace all", { A::ReplaceAll }, texts({ "A" }), texts({ "a", "b", "c" }), 1, 2, 0 },
        { "skip all", { A::SkipAll }, texts({ "A" }), texts({ "c" }), 1, 0, 2 },
    };
    for (const Case &c : cases) {
        SavedViewList list({ named(QStringLiteral("a")), named(QStringLiteral("b")) });
        QList<SavedView> file;
        for (const char *name : { "A", "c", "B" }) {
            SavedView v = named(QString::fromUtf8(name));
            v.layout.sortOrder = SortOrder::WgCeny;
            file << v;
        }
        QStringList asked;
        QList<A> answers = c.answers;
        const SavedViewList::ImportCount count = list.importViews(file, [&](const QString &name) {
            asked << name;
            // Running out of answers returns Cancel, which none of these cases may reach.
            return answers.isEmpty() ? A::Cancel : answers.takeFirst();
        });
        EXPECT_EQ(asked, c.asked) << c.name;
        EXPECT_FALSE(count.cancelled) << c.name;
        EXPECT_EQ(count.added, c.added) << c.name;
        EXPECT_EQ(count.replaced, c.replaced) << c.name;
        EXPECT_EQ(count.skipped, c.skipped) << c.name;
        // Whatever the answers, the list ends with a or its replacement, b or its replacement, and
        // c, in that order.
        ASSERT_EQ(list.count(), 3) << c.name;
        QStringList fromFile;
        for (const SavedView &v : list.views()) {
            // Views from the file are told apart from the list's own by their price sort.
            if (v.layout.sortOrder == SortOrder::WgCeny)
                fromFile << v.name.toLower();
        }
        EXPECT_EQ(fromFile, c.sortedByPrice) << c.name;
    }
}

TEST(SavedViewList, aCancelledImportChangesNothing)
{
    SavedViewList list({ named(QStringLiteral("a")), named(QStringLiteral("b")) });
    const SavedViewList before = list;
    int asked = 0;
    // nowy is added and A replaces a before B is cancelled. The cancel undoes both, leaving the
    // list equal to the copy taken before.
    const SavedViewList::ImportCount count = list.importViews(
        { named(QStringLiteral("nowy")), named(QStringLiteral("A")), named(QStringLiteral("B")) },
        [&](const QString &) {
            return ++asked == 1 ? SavedViewList::ClashAnswer::Replace : SavedViewList::ClashAnswer::Cancel;
        });
    EXPECT_TRUE(count.cancelled);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(list.views(), before.views());
}

TEST(SavedViewList, twoViewsOfOneNameInAFileClashWithEachOther)
{
    SavedViewList list;
    SavedView second = named(QStringLiteral("X"));
    second.layout.sortOrder = SortOrder::WgCeny;
    int asked = 0;
    // The first x is added and the second X clashes with it, not with the list. Replacing leaves
    // one view with the second one's sort.
    list.importViews({ named(QStringLiteral("x")), second }, [&](const QString &) {
        ++asked;
        return SavedViewList::ClashAnswer::Replace;
    });
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.views()[0].layout.sortOrder, SortOrder::WgCeny);
}

TEST(SavedViewFile, theExportGoesThroughATemporaryFileAndFailsWithTheFilesName)
{
    Store store;
    const QString path = store.filePath(QStringLiteral("widoki.json"));
    ExportSavedViews(path, { named(QStringLiteral("pierwszy")) });
    // Keeps the first export's bytes for comparison after the failed one.
    const QByteArray first = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    // A folder that cannot be written: the old file stays whole, the message names it.
    ASSERT_EQ(::chmod(QFile::encodeName(store.filePath(QString())).constData(), 0500), 0);
    // root ignores the folder's permissions, so the failing export is only checked for other
    // users.
    const bool root = ::geteuid() == 0;
    if (!root) {
        try {
            ExportSavedViews(path, { named(QStringLiteral("drugi")) });
            ADD_FAILURE() << "no error";
        } catch (const UserError &e) {
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("Nie można zapisać pliku widoków „%1”: ").arg(QDir::toNativeSeparators(path))))
                << e.message();
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), first);
    }
    ::chmod(QFile::encodeName(store.filePath(QString())).constData(), 0700);

    try {
        // A path inside a folder that does not exist gets its own message.
        ExportSavedViews(store.filePath(QStringLiteral("nie_ma/w.json")), {});
        ADD_FAILURE() << "no error";
    } catch (const UserError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("folder pliku nie istnieje"))) << e.message();
    }
}

TEST(SavedViewFile, anImportReadsOnlyARegularFileOfReasonableSize)
{
    Store store;
    // Returns the message of a refused import, or an empty text when the import succeeds.
    const auto messageOf = [](const QString &path) {
        try {
            ImportSavedViews(path);
        } catch (const UserError &e) {
            return e.message();
        }
        return QString();
    };
    const QString fifo = store.filePath(QStringLiteral("potok.json"));
    // A named pipe is refused as not a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_TRUE(messageOf(fifo).contains(QStringLiteral("to nie jest zwykły plik"))) << messageOf(fifo);
    EXPECT_TRUE(
        messageOf(store.filePath(QStringLiteral("brak.json"))).contains(QStringLiteral("plik nie istnieje")));

    const QString big = store.filePath(QStringLiteral("duzy.json"));
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A 17 MiB file, made by resizing an empty one, is refused as too large, so the size limit
    // lies below that.
    ASSERT_TRUE(f.resize(17 * 1024 * 1024));
    f.close();
    EXPECT_TRUE(messageOf(big).contains(QStringLiteral("plik jest za duży"))) << messageOf(big);
}

} // namespace
