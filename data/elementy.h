#pragma once

#include "data/column_vector.h"
#include "data/dyn_array.h"
#include "data/element.h"
#include "data/element_text.h"
#include "data/text_arena.h"
#include "data/text_dictionary.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <bit>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// What the filter panel asks of the elements. Empty texts and bounds of 0 or below are
// "no filter"; the *Nie flags negate their test.
struct FiltrujArgs
{
    QByteArray Budowa;
    QByteArray Dostawca;
    bool DostawcaNie = false;
    double DataOd = 0;
    double DataDo = 0;
    bool DataNie = false;
    bool WgDatyDokZewn = false;
    QByteArray Slowo;
    bool SlowoNie = false;
    QByteArray Pobral;
    bool PobralNie = false;
    QByteArray NrDokZewn;
    bool NrDokZewnNie = false;

    friend bool operator==(const FiltrujArgs &, const FiltrujArgs &) = default;
};

// The elements by columns: one array per field, indexed by position - 1. Numbers and
// dates are read when a file is loaded; a text field becomes a column of dictionary
// numbers only when something first needs it (a filter, a sort, a list, a whole
// export), by reading the file's lines again, and is kept from then on. Until then
// the lines' places in their files are all a text needs: a single row's text is read
// from its line (the first screen of a big base needs no column at all).
struct ElementColumns
{
    // The earliest and the latest DataDokumentu of all elements (an undated one counts
    // as 0), and the earliest real date, kept with the columns like their other fields.
    struct DateBounds
    {
        double low = kNoDate;
        double high = 0;
        double earliestDated = kNoDate; // above 0
        void take(double date)
        {
            low = std::min(low, date);
            high = std::max(high, date);
            earliestDated = std::min(earliestDated, date > 0 ? date : kNoDate);
        }
        void take(const DateBounds &other)
        {
            low = std::min(low, other.low);
            high = std::max(high, other.high);
            earliestDated = std::min(earliestDated, other.earliestDated);
        }
        // Above every date a file can hold (a real date of 1,000,000 days, 26.11.4637, or
        // later must not read as "no date").
        static constexpr double kNoDate = std::numeric_limits<double>::infinity();
    };

    int32_t count = 0;
    ColumnVector<double> dataDokumentu;
    ColumnVector<double> dataDokZewn;
    ColumnVector<double> cena;
    ColumnVector<double> ilosc;
    ColumnVector<double> wartosc;
    ColumnVector<uint8_t> isReturn; // the kind counts negatively
    // Lp of each position; empty while every element's Lp is its position, as the list
    // numbers them (rows in ascending positions are then in Lp order).
    ColumnVector<int32_t> lp;
    DateBounds dates;

    bool numberedInOrder() const { return lp.empty(); }
    int32_t Lp(size_t k) const { return lp.empty() ? int32_t(k + 1) : lp[k]; }
    // Quantity and value negated for the kinds "NW" and "ZW": the sign bit flipped,
    // exactly what a negation gives, without a branch.
    double iloscZeZnakiem(size_t k) const { return signed_(ilosc[k], isReturn[k]); }
    double wartoscZeZnakiem(size_t k) const { return signed_(wartosc[k], isReturn[k]); }
    bool hasPrice(size_t k) const { return cena[k] != 0; }

    // The dictionary numbers of a text field, made when first asked (see TElementy).
    const ColumnVector<uint32_t> &of(TextField field) const;

    const TElementy *owner = nullptr;

private:
    static double signed_(double v, uint8_t negative)
    {
        return std::bit_cast<double>(std::bit_cast<uint64_t>(v) ^ (uint64_t(negative) << 63));
    }
};

class ReadProgress;

// How an export file is read: on how many threads (0: one per core) and in parts of how
// many bytes, and what follows the reading from another thread and may stop it. The
// result never depends on the threads or the parts.
struct ReadOptions
{
    int threads = 0;
    qint64 partBytes = 2 * 1024 * 1024;
    ReadProgress *progress = nullptr;
    // Text fields whose columns are made in the same reading (as the first view needs
    // them), rather than by reading the lines again later.
    std::vector<TextField> textFields;
};

// The list of material elements; it numbers them 1, 2, 3, ... in the order they were
// added. It keeps them by columns (ElementColumns), not as element objects: TElement is
// the form one element takes where a caller asks for one (Element, at, dodaj), made for
// that caller and kept by the list, and whatever is changed through it reaches the
// columns before they are next read.
// A list is changed by one thread at a time; while nobody changes it, any number of
// threads may read it (the text columns and search caches are made under a lock).
class TElementy final : public TRecord
{
public:
    TElementy();
    ~TElementy() override;
    TElementy(const TElementy &) = delete;
    TElementy &operator=(const TElementy &) = delete;

    int32_t Count() const { return m_columns.count; }
    int32_t Capacity() const { return m_capacity; }
    // Frees every element.
    void Clear() override;
    // Exchanges the contents of two lists; each element goes with its texts.
    void swap(TElementy &other) noexcept;

    // Position 1..Count, else EArrayError "Przekroczenie zakresu w tablicy dynamicznej".
    // The changeable element counts as a change of the list. These make every text
    // column: meant for a few elements, not for passes over a big list.
    TElement &Element(int32_t i);
    const TElement &Element(int32_t i) const;
    const TElement &at(int32_t i) const { return Element(i); }

    // How many positions have an element object (handed out or added whole): none
    // while every pass reads the columns.
    int32_t elementObjectCount() const;

    void DodajKopie(const TElement &source);
    void DodajKopieWszystkich(const TElementy &other);
    // Appends a new element built by the caller and numbers it Count + 1. An element
    // made for another list is copied, as its texts belong to that list.
    TElement &dodaj(std::unique_ptr<TElement> element);

    // Fills Wynik with the positions of the elements that pass every test.
    bool Filtruj(const FiltrujArgs &args, TIntArray &Wynik) const;

    // Distinct values, sorted with letter case ignored (the first spelling stays).
    // ListaBudow empties the list first and takes empty sites too; the others add
    // non-empty values to what the list already holds.
    void ListaBudow(QList<QByteArray> &lista) const;
    void ListaDostawcow(QList<QByteArray> &lista) const;
    void ListaPobierajacych(QList<QByteArray> &lista) const;
    void ListaNrDokZewn(QList<QByteArray> &lista) const;

    double DataMin(QByteArrayView budowa = {}) const;
    double DataMaks(QByteArrayView budowa = {}) const;
    // Both at once; over every element they come with the columns.
    std::pair<double, double> DataMinMaks(QByteArrayView budowa = {}) const;

    // Export files: WczytajPlik clears the list and reads the file; DopiszPlik
    // appends a file, numbering on, and leaves the list unchanged when it fails.
    // Errors raise EFileError or EConvertError with the file and line in the message.
    // The file is read in parts on all cores; the result is the one a single pass gives.
    // A reading cancelled through options.progress raises EReadCancelled and leaves the
    // list as an error does. A regular file stays open while the list holds its
    // elements: their texts are read from it again when first needed, and a file that
    // changed by then raises EFileError naming it.
    void WczytajPlik(const QString &fileName, const ReadOptions &options = {});
    void DopiszPlik(const QString &fileName, const ReadOptions &options = {});
    // One line of an export file: tab-separated when it holds a TAB, else fixed columns.
    void CzytajWiersz(QByteArrayView line);
    void CzytajWierszStaly(QByteArrayView line);
    void CzytajWierszTab(QByteArrayView line);

    // The distinct texts of a field (those of the elements whose column is made).
    const TextDictionary &dictionary(TextField field) const { return m_dictionaries[size_t(field)]; }
    TextDictionary &dictionary(TextField field) { return m_dictionaries[size_t(field)]; }
    // The columns; a text field's column is made when first asked for through of().
    const ElementColumns &columns() const;
    // The numbers of a text field's texts, made now if they were not yet (by reading
    // the files again, on all cores). Raises EFileError when a file changed meanwhile.
    const ColumnVector<uint32_t> &textIds(TextField field) const;
    bool hasTextIds(TextField field) const;
    // Makes the columns of several fields in one reading of the files.
    void makeTextColumns(std::initializer_list<TextField> fields) const
    {
        makeTextColumns(std::vector<TextField>(fields));
    }
    void makeTextColumns(const std::vector<TextField> &fields) const;
    void makeAllTextColumns() const;
    // One text of one element without making its column: from the column when it is
    // made, else read from the element's line (the value then holds a copy of it).
    ElementText text(int32_t position, TextField field) const;
    // For each distinct text of a field, by its number, what the filter searches in: the
    // upper-cased text, for Nazwa also folded to ASCII letters. Made once per change.
    const std::vector<std::string> &searchTexts(TextField field) const;
    // Something changed the elements: the caches are made again when next asked.
    void changed() { ++m_generation; }
    // Counts the changes, so that what was computed from the elements can tell it is old.
    uint64_t generation() const { return m_generation; }

    // The files read and the caches (data/element_sources.h).
    struct Source;
    struct Caches;

private:
    friend class ExportFileReader;
    friend struct ElementColumns;
    struct TextColumn
    {
        ColumnVector<uint32_t> ids;
    };

    // Room for `more` elements as adding them one by one would make it.
    void growFor(int32_t more);
    // Appends one element given whole (its texts in this list's dictionaries).
    void appendWhole(const TElement &e);
    // The element objects handed out have their values written into the columns.
    void syncHandedOut() const;
    TElement &handOut(int32_t i, bool forChange) const;
    void distinctValues(TextField field, QList<QByteArray> &lista, bool withEmpty) const;
    // Makes the given fields' columns up to Count (mutex held); memory running out
    // raises EOutOfMemory.
    void makeColumnsLocked(const std::vector<TextField> &fields) const;
    void makeColumnsLockedOrThrow(const std::vector<TextField> &fields) const;

    mutable ElementColumns m_columns;
    int32_t m_capacity = 5;
    // Where each position's line is: its offset in its source, with the top bit set for a
    // tab-separated line; -1 for an element given whole (its columns are all made).
    ColumnVector<int64_t> m_lineAt;
    std::vector<std::unique_ptr<Source>> m_sources;
    // Per text field: its column and how many leading positions it covers.
    mutable std::array<TextColumn, kTextFieldCount> m_text;
    // Read without a lock: a column's places up to it are final.
    mutable std::array<std::atomic<int32_t>, kTextFieldCount> m_made {};
    mutable std::array<TextDictionary, kTextFieldCount> m_dictionaries;
    // Element objects handed out, by position - 1. Those handed out for a change since
    // the columns were last read are written back into them when they are next read (a
    // change made through an element after that is not: ask for it again to change it).
    mutable std::map<int32_t, std::unique_ptr<TElement>> m_handedOut;
    mutable std::vector<int32_t> m_changedThrough;
    mutable std::atomic<bool> m_pendingChanges = false;

    uint64_t m_generation = 0;
    mutable std::unique_ptr<Caches> m_caches;
};

// The export files into `elements`: WczytajPlik for the first, DopiszPlik for the others.
// An error or a cancel passes on from the file it happened in.
// Memory running out raises EOutOfMemory naming the file being read.
void ReadExportFiles(TElementy &elements, const QStringList &fileNames, const ReadOptions &options = {});
// "Za mało pamięci, aby wczytać plik …".
QString outOfMemoryMessage(const QString &fileName);
