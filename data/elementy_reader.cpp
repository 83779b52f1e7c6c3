// Reading the document programs' export files into an element list.
#include "data/elementy.h"

#include "data/codepage.h"
#include "data/date_utils.h"
#include "data/input_file.h"
#include "data/number_format.h"
#include "data/text_utils.h"

#include <QDir>

#include <cstring>
#include <utility>

namespace {

// Fields of a tab-separated line.
constexpr int kTabFieldCount = 19;

// Characters `from`..`to` (1-based, inclusive) of a line; shorter when the line ends.
QByteArrayView columns(QByteArrayView line, qsizetype from, qsizetype to)
{
    if (line.size() < from)
        return {};
    return line.sliced(from - 1, qMin(to, line.size()) - from + 1);
}

double readDate(QByteArrayView text, bool trimmed)
{
    const QByteArrayView t = trimmed ? TrimView(text) : text;
    return t.isEmpty() ? 0.0 : ParseDate(t);
}

// Whether a line carries the running number the list expects next.
bool hasRunningNumber(QByteArrayView raw, int32_t expected)
{
    int value = -1;
    return ParseWholeNumber(raw, value) && value == expected;
}

} // namespace

// Fills an element field by field. The element is made in the list's arena (reading a
// million of them costs no heap block each) and appended by append(), also after a
// field failed, with what was read before it, as the export format's rules ask. The
// appending is done in plain code, never while an error unwinds; an element that never
// got appended is ended with the builder.
class TElementy::ElementBuilder
{
public:
    explicit ElementBuilder(TElementy &list)
        : m_list(list)
        , m_element(list.placeElement())
    { }
    ~ElementBuilder()
    {
        if (m_element)
            m_element->Dispose();
    }
    ElementBuilder(const ElementBuilder &) = delete;
    ElementBuilder &operator=(const ElementBuilder &) = delete;

    void set(TextField field, QByteArrayView value) { m_texts[size_t(field)] = value; }

    void append()
    {
        m_element->setTexts(m_texts);
        m_list.appendPlaced(std::exchange(m_element, nullptr));
    }

    // Runs the reading of the fields; the element is appended whether it ends normally
    // or with an error, which then passes on.
    template <typename ReadFields> void build(ReadFields &&readFields)
    {
        try {
            readFields(*m_element);
        } catch (const EConvertError &) {
            append();
            throw;
        }
        append();
    }

private:
    TElementy &m_list;
    TElement *m_element;
    TElement::Texts m_texts {};
};

void TElementy::CzytajWiersz(QByteArrayView line)
{
    if (std::memchr(line.data(), '\t', size_t(line.size())))
        CzytajWierszTab(line);
    else
        CzytajWierszStaly(line);
}

void TElementy::CzytajWierszStaly(QByteArrayView line)
{
    const int32_t expected = Count() + 1;
    const QByteArrayView lp = columns(line, 1, 6);
    if (!hasRunningNumber(lp, expected))
        return;

    ElementBuilder b(*this);
    b.build([&](TElement &e) {
        e.Lp = expected;
        b.set(TextField::Przeznaczenie, TrimView(columns(line, 8, 16)));
        b.set(TextField::Dokument, TrimView(columns(line, 18, 20)));
        b.set(TextField::NrDokumentu, TrimView(columns(line, 22, 28)));
        b.set(TextField::PozycjaDokumentu, TrimView(columns(line, 30, 32)));
        e.DataDokumentu = readDate(columns(line, 34, 43), true);
        b.set(TextField::Indeks, TrimView(columns(line, 52, 65)));
        b.set(TextField::Nazwa, TrimView(columns(line, 67, 106)));
        b.set(TextField::Jm, TrimView(columns(line, 108, 110)));
        e.Cena = ParseFloatDot(columns(line, 112, 121));
        e.Ilosc = ParseFloatDot(columns(line, 123, 133));
        e.Wartosc = ParseFloatDot(columns(line, 135, 148));
        b.set(TextField::DostawcaOdbiorca, columns(line, 150, 174));
        b.set(TextField::NrDokZewn, columns(line, 176, 195));
        e.DataDokZewn = readDate(columns(line, 197, 206), true);
        b.set(TextField::PobralZwrocil, columns(line, 208, 232));
    });
}

void TElementy::CzytajWierszTab(QByteArrayView line)
{
    const int32_t expected = Count() + 1;
    const TTabString fields(line, kTabFieldCount);
    if (!hasRunningNumber(fields.Pole(1), expected))
        return;
    // More fields than the layout has mean the line is not what it seems: refused whole.
    if (fields.hasMoreFields())
        throw EConvertError(
            QStringLiteral("więcej pól niż %1 rozdzielonych tabulatorem").arg(kTabFieldCount));

    ElementBuilder b(*this);
    b.build([&](TElement &e) {
        e.Lp = expected;
        b.set(TextField::Przeznaczenie, TrimView(fields.Pole(2)));
        b.set(TextField::Dokument, TrimView(fields.Pole(3)));
        b.set(TextField::NrDokumentu, TrimView(fields.Pole(4)));
        b.set(TextField::PozycjaDokumentu, TrimView(fields.Pole(5)));
        e.DataDokumentu = readDate(fields.Pole(6), false);
        b.set(TextField::Indeks, TrimView(fields.Pole(9)));
        b.set(TextField::Nazwa, TrimView(fields.Pole(10)));
        b.set(TextField::Jm, TrimView(fields.Pole(11)));
        e.Cena = ParseFloatDot(fields.Pole(12));
        e.Ilosc = ParseFloatDot(fields.Pole(13));
        e.Wartosc = ParseFloatDot(fields.Pole(14));
        b.set(TextField::DostawcaOdbiorca, fields.Pole(15));
        b.set(TextField::NrDokZewn, fields.Pole(16));
        e.DataDokZewn = readDate(fields.Pole(17), false);
        b.set(TextField::PobralZwrocil, fields.Pole(18));
        b.set(TextField::Budowa, TrimView(fields.Pole(19)));
    });
}

void TElementy::readBytes(QByteArrayView content, const QString &fileName)
{
    const char *p = content.data();
    const char *end = p + content.size();
    qint64 lineNo = 0;
    while (p < end) {
        ++lineNo;
        // Lines end at CR LF, LF or a lone CR; memchr keeps the scan fast on big files.
        const char *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        const char *stop = lf ? lf : end;
        const char *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(stop - p)));
        const char *eol = cr ? cr : stop;
        try {
            CzytajWiersz(QByteArrayView(p, eol - p));
        } catch (const EConvertError &error) {
            throw EConvertError(QStringLiteral("Plik \"%1\", wiersz %2: %3")
                                    .arg(QDir::toNativeSeparators(fileName))
                                    .arg(lineNo)
                                    .arg(error.message()));
        }
        p = eol;
        if (p < end)
            p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
    }
}

void TElementy::WczytajPlik(const QString &fileName)
{
    Clear();
    // Read, not mapped: a file cut short while it is read must give an error, not a
    // bus error.
    const InputFile file(fileName);
    readBytes(file.readAll(), fileName);
}

void TElementy::DopiszPlik(const QString &fileName)
{
    TElementy file;
    file.WczytajPlik(fileName);
    TakeAll(file);
}
