// Reading the document programs' export files into an element list.
#include "data/codepage.h"
#include "data/column_text_cache.h"
#include "data/date_utils.h"
#include "data/elementy.h"
#include "data/errors.h"
#include "data/input_file.h"
#include "data/number_format.h"
#include "data/parallel.h"
#include "data/read_progress.h"
#include "data/text_utils.h"

#include <QDir>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Fields of a tab-separated line.
constexpr int kTabFieldCount = 19;

// One line's fields, read before any element exists. A field that is not a number ends
// the reading: the fields before it are kept, as the format's rules ask, and `error`
// says what was wrong.
struct ParsedLine
{
    TElement::Texts texts {};
    double dataDokumentu = 0;
    double dataDokZewn = 0;
    double cena = 0;
    double ilosc = 0;
    double wartosc = 0;
    QString error;
};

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

bool isTabLine(QByteArrayView line)
{
    return std::memchr(line.data(), '\t', size_t(line.size())) != nullptr;
}

// The running number a line carries, or -1 (unreadable).
int32_t runningNumber(QByteArrayView line, bool tab)
{
    QByteArrayView raw;
    if (tab) {
        const char *stop = static_cast<const char *>(std::memchr(line.data(), '\t', size_t(line.size())));
        raw = line.first(stop - line.data());
    } else {
        raw = columns(line, 1, 6);
    }
    int value = -1;
    return ParseWholeNumber(raw, value) ? value : -1;
}

// Reads the numbers in their place among the fields; false (with the message) at the
// first one that is not a number.
bool readNumber(QByteArrayView text, double &value, ParsedLine &out)
{
    if (ParseFloatDotTo(text, value))
        return true;
    out.error = notANumberMessage(text);
    return false;
}

// The text columns of the fixed layout (1-based, inclusive) in reading order; those
// after the numbers stay empty when a number does not read.
struct FixedText
{
    TextField field;
    qsizetype from;
    qsizetype to;
    bool trimmed;
    bool afterNumbers;
};
constexpr std::array<FixedText, 10> kFixedTexts = { {
    { TextField::Przeznaczenie, 8, 16, true, false },
    { TextField::Dokument, 18, 20, true, false },
    { TextField::NrDokumentu, 22, 28, true, false },
    { TextField::PozycjaDokumentu, 30, 32, true, false },
    { TextField::Indeks, 52, 65, true, false },
    { TextField::Nazwa, 67, 106, true, false },
    { TextField::Jm, 108, 110, true, false },
    { TextField::DostawcaOdbiorca, 150, 174, false, true },
    { TextField::NrDokZewn, 176, 195, false, true },
    { TextField::PobralZwrocil, 208, 232, false, true },
} };

QByteArrayView fixedText(QByteArrayView line, const FixedText &column)
{
    const QByteArrayView raw = columns(line, column.from, column.to);
    return column.trimmed ? TrimView(raw) : raw;
}

// The three numbers of a fixed-column line, in their reading order.
bool readFixedNumbers(QByteArrayView line, double &cena, double &ilosc, double &wartosc)
{
    return ParseFloatDotTo(columns(line, 112, 121), cena) && ParseFloatDotTo(columns(line, 123, 133), ilosc)
        && ParseFloatDotTo(columns(line, 135, 148), wartosc);
}

double fixedDataDokumentu(QByteArrayView line)
{
    return readDate(columns(line, 34, 43), true);
}

double fixedDataDokZewn(QByteArrayView line)
{
    return readDate(columns(line, 197, 206), true);
}

void parseFixed(QByteArrayView line, ParsedLine &out)
{
    for (const FixedText &column : kFixedTexts) {
        if (!column.afterNumbers)
            out.texts[size_t(column.field)] = fixedText(line, column);
    }
    out.dataDokumentu = fixedDataDokumentu(line);
    if (!readNumber(columns(line, 112, 121), out.cena, out)
        || !readNumber(columns(line, 123, 133), out.ilosc, out)
        || !readNumber(columns(line, 135, 148), out.wartosc, out))
        return;
    for (const FixedText &column : kFixedTexts) {
        if (column.afterNumbers)
            out.texts[size_t(column.field)] = fixedText(line, column);
    }
    out.dataDokZewn = fixedDataDokZewn(line);
}

void parseTab(QByteArrayView line, ParsedLine &out)
{
    // Fields after the layout's last are not read: the splitting stops there, so the rest
    // of a line, however long, costs no more than finding its end.
    const TTabString fields(line, kTabFieldCount);
    auto set = [&](TextField field, QByteArrayView value) { out.texts[size_t(field)] = value; };
    set(TextField::Przeznaczenie, TrimView(fields.Pole(2)));
    set(TextField::Dokument, TrimView(fields.Pole(3)));
    set(TextField::NrDokumentu, TrimView(fields.Pole(4)));
    set(TextField::PozycjaDokumentu, TrimView(fields.Pole(5)));
    out.dataDokumentu = readDate(fields.Pole(6), false);
    set(TextField::Indeks, TrimView(fields.Pole(9)));
    set(TextField::Nazwa, TrimView(fields.Pole(10)));
    set(TextField::Jm, TrimView(fields.Pole(11)));
    if (!readNumber(fields.Pole(12), out.cena, out) || !readNumber(fields.Pole(13), out.ilosc, out)
        || !readNumber(fields.Pole(14), out.wartosc, out))
        return;
    set(TextField::DostawcaOdbiorca, fields.Pole(15));
    set(TextField::NrDokZewn, fields.Pole(16));
    out.dataDokZewn = readDate(fields.Pole(17), false);
    set(TextField::PobralZwrocil, fields.Pole(18));
    set(TextField::Budowa, TrimView(fields.Pole(19)));
}

void parseLine(QByteArrayView line, bool tab, ParsedLine &out)
{
    out = ParsedLine();
    if (tab)
        parseTab(line, out);
    else
        parseFixed(line, out);
}

// Where a line ends: at its first CR or LF, or at the end of the bytes; and whether a
// TAB comes before that. One pass over the bytes for both.
const char *lineEnd(const char *p, const char *end, bool &tab)
{
    tab = false;
#if defined(__SSE2__)
    const __m128i ht = _mm_set1_epi8('\t');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const auto ends
            = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
        const auto tabs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, ht)));
        if (ends != 0) {
            const int at = std::countr_zero(ends);
            tab = tab || (tabs & ((1u << at) - 1)) != 0;
            return p + at;
        }
        tab = tab || tabs != 0;
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\r' || *p == '\n')
            return p;
        tab = tab || *p == '\t';
    }
    return end;
}

// A line's number in a message: "Plik "…", wiersz N: …".
QString lineMessage(const QString &fileName, qint64 lineNo, const QString &message)
{
    return QStringLiteral("Plik \"%1\", wiersz %2: %3")
        .arg(QDir::toNativeSeparators(fileName), QString::number(lineNo), message);
}

} // namespace

// Reads one export file in parts on all cores. Every part turns its lines into elements
// of its worker's own list, tentatively: whether a line is taken depends on the running
// numbers of all lines before it, which only a pass in file order knows. That pass is
// cheap (it compares numbers) and decides which elements are kept, which line's error
// stops the reading and what every line's number is; the kept elements then move into
// the list with their texts renumbered in the list's dictionaries. The result is what
// reading the lines one after another gives.
class ExportFileReader final
{
public:
    ExportFileReader(TElementy &list, const QString &fileName, const ReadOptions &options)
        : m_list(list)
        , m_fileName(fileName)
        , m_options(options)
    { }

    // Replace: the list was emptied, and after an error keeps what was read up to the
    // failing element. Append: the file's elements are appended, numbered on, only when
    // the whole file was read.
    void read(bool append);

    // One line read straight into the list, as CzytajWiersz does.
    static void readLine(TElementy &list, QByteArrayView line, bool tab);

private:
    // A numbered line that could not be read whole.
    struct LineError
    {
        size_t candidate = 0; // its place among the part's candidates
        qint64 line = 0; // within its part, from 1
        QString message;
    };
    struct PartResult
    {
        // One entry per numbered line, in file order: its element. The pass in file order
        // ends the elements not taken and leaves null in their place.
        std::vector<TElement *> candidates;
        // The number each of those lines carries, side by side for the pass in file
        // order, which then reads no element.
        std::vector<int32_t> numbers;
        std::vector<LineError> errors; // in the order of their candidates
        qint64 lines = 0;
        int32_t kept = 0;
        void add(TElement *candidate, int32_t number)
        {
            candidates.push_back(candidate);
            numbers.push_back(number);
        }
    };

    // Bytes of the file around one part, read as far as its last line needs.
    class PartBytes;
    struct Worker;
    // A parsed line waiting for its texts to be looked up.
    struct Pending
    {
        ParsedLine parsed;
        int32_t number = 0;
        qint64 line = 0;
    };
    // A fixed-column line whose numbers read, waiting for its texts.
    struct FixedPending
    {
        QByteArrayView line;
        int32_t number = 0;
        double cena = 0;
        double ilosc = 0;
        double wartosc = 0;
    };
    static constexpr size_t kBatchLines = 2048;
    // Fewer fixed-column lines, as their bytes are read again for every column.
    static constexpr size_t kFixedBatchLines = 256;

    void readPart(const QByteArrayView memory, const InputFile *file, qint64 size, int part, Worker &worker,
        PartResult &result) const;
    static void readFixedBatch(Worker &worker, PartResult &result);
    static void disposeAll(std::vector<PartResult> &results);
    static void fill(TElement &e, const TElement::TextIds &ids, const ParsedLine &parsed);
    void adopt(std::vector<PartResult> &results, int32_t kept,
        const std::vector<std::unique_ptr<Worker>> &workers, bool append);

    TElementy &m_list;
    const QString &m_fileName;
    ReadOptions m_options;
};

class ExportFileReader::PartBytes final
{
public:
    // A worker's buffer, kept from part to part: fresh memory for every part would cost
    // as much in page faults as the reading itself.
    struct Buffer
    {
        std::unique_ptr<char[]> bytes;
        size_t capacity = 0;
    };

    // The part starts at `from`; bytes are read from one before it, to see whether
    // `from` starts a line.
    PartBytes(
        QByteArrayView memory, const InputFile *file, Buffer &buffer, qint64 size, qint64 from, qint64 until)
        : m_memory(memory)
        , m_file(file)
        , m_buffer(buffer)
        , m_size(size)
    {
        m_first = std::max<qint64>(0, from - 1);
        if (!m_file) {
            m_last = m_size;
            return;
        }
        extendTo(std::min(m_size, until + 65536));
    }

    qint64 size() const { return m_size; }
    // Bytes [pos, available end); at least one when pos < size().
    const char *at(qint64 pos) const { return data() + (pos - m_first); }
    qint64 available() const { return m_last; }
    // Makes sure bytes up to `pos` (exclusive) are there; false past the end.
    bool cover(qint64 pos)
    {
        if (pos <= m_last)
            return true;
        if (!m_file || m_last >= m_size)
            return false;
        extendTo(std::min(m_size, std::max(pos, m_last + (m_last - m_first))));
        return true;
    }

private:
    const char *data() const { return m_file ? m_buffer.bytes.get() : m_memory.data() + m_first; }
    void extendTo(qint64 last)
    {
        const qint64 old = m_last > 0 ? m_last : m_first;
        const auto needed = size_t(last - m_first);
        if (needed > m_buffer.capacity) {
            auto grown = std::make_unique_for_overwrite<char[]>(needed);
            std::copy(m_buffer.bytes.get(), m_buffer.bytes.get() + (old - m_first), grown.get());
            m_buffer.bytes = std::move(grown);
            m_buffer.capacity = needed;
        }
        m_file->readAt(old, m_buffer.bytes.get() + (old - m_first), last - old);
        m_last = last;
    }

    QByteArrayView m_memory;
    const InputFile *m_file;
    Buffer &m_buffer;
    qint64 m_size;
    qint64 m_first = 0;
    qint64 m_last = 0;
};

// A thread's own list (its arena holds the elements it makes, its dictionaries their
// texts) and its read buffer.
struct ExportFileReader::Worker
{
    Worker()
    {
        for (const FixedText &column : kFixedTexts)
            columns.emplace_back(int(column.to - column.from + 1));
    }

    TElementy list;
    PartBytes::Buffer buffer;
    std::vector<Pending> batch;
    std::vector<FixedPending> fixedBatch;
    std::vector<TElement::TextIds> ids;
    // Per column of kFixedTexts: the numbers its raw bytes got in the list's dictionaries.
    std::vector<ColumnTextCache> columns;
    std::vector<uint32_t> hashes;
    // Per number of a Dokument text: 1 when the kind counts negatively, 0 when not, -1
    // not yet known.
    std::vector<int8_t> returnKinds;
};

void ExportFileReader::readPart(const QByteArrayView memory, const InputFile *file, qint64 size, int part,
    Worker &worker, PartResult &result) const
{
    const qint64 from = qint64(part) * m_options.partBytes;
    const qint64 until = std::min(size, from + m_options.partBytes);
    PartBytes bytes(memory, file, worker.buffer, size, from, until);
    TElementy &local = worker.list;
    // About one candidate per export line's length.
    result.candidates.reserve(size_t((until - from) / 128 + 16));
    result.numbers.reserve(result.candidates.capacity());

    // The first line that starts in this part: after a LF, after a CR not followed by a
    // LF, or at the very beginning.
    qint64 p = from;
    while (p > 0 && p < until) {
        const char before = *bytes.at(p - 1);
        bytes.cover(p + 1);
        if (before == '\n' || (before == '\r' && *bytes.at(p) != '\n'))
            break;
        ++p;
    }

    // Lines are parsed into a batch whose texts are then looked up field by field: the
    // tables of one dictionary stay in the cache while all its texts are looked up, where
    // line by line each lookup would wait on memory. The batch's texts point into the
    // read buffer, so it is finished before the buffer may move.
    std::vector<Pending> &batch = worker.batch;
    std::vector<TElement::TextIds> &ids = worker.ids;
    auto finishBatch = [&] {
        // A cancel is heeded batch by batch, not only between parts: a part of texts
        // that are slow to look up must not keep whoever cancelled waiting.
        if (m_options.progress)
            m_options.progress->throwIfCancelled();
        if (!worker.fixedBatch.empty())
            readFixedBatch(worker, result);
        if (batch.empty())
            return;
        ids.resize(batch.size());
        for (size_t f = 0; f < size_t(kTextFieldCount); ++f) {
            TextDictionary &dictionary = local.m_dictionaries[f];
            for (size_t i = 0; i < batch.size(); ++i)
                ids[i][f] = dictionary.intern(batch[i].parsed.texts[f]);
        }
        for (size_t i = 0; i < batch.size(); ++i) {
            const Pending &pending = batch[i];
            if (!pending.parsed.error.isEmpty())
                result.errors.push_back({ result.candidates.size(), pending.line, pending.parsed.error });
            TElement *e = local.placeElement();
            fill(*e, ids[i], pending.parsed);
            result.add(e, pending.number);
        }
        batch.clear();
    };
    // Makes sure bytes up to `pos` are there, finishing the batch first if the buffer
    // has to grow for them.
    auto cover = [&](qint64 pos) {
        if (pos > bytes.available())
            finishBatch();
        bytes.cover(pos);
    };

    while (p < until) {
        // The whole line and the byte after its end.
        qint64 eol = 0;
        bool tab = false;
        for (;;) {
            const char *start = bytes.at(p);
            const char *end = bytes.at(std::min(bytes.available(), size));
            const char *stop = lineEnd(start, end, tab);
            eol = p + (stop - start);
            if (stop < end || eol >= size)
                break;
            cover(bytes.available() + 1);
        }
        cover(std::min(size, eol + 2));
        const QByteArrayView line(bytes.at(p), eol - p);
        ++result.lines;

        const int32_t number = runningNumber(line, tab);
        // Only a line with a number can be taken; whether it is, the pass in file order
        // decides.
        if (number > 0) {
            // Both batches keep the lines in file order: one is finished before a line
            // goes to the other.
            FixedPending fixed;
            if (!tab && readFixedNumbers(line, fixed.cena, fixed.ilosc, fixed.wartosc)) {
                if (!batch.empty())
                    finishBatch();
                fixed.line = line;
                fixed.number = number;
                worker.fixedBatch.push_back(fixed);
                if (worker.fixedBatch.size() == kFixedBatchLines)
                    finishBatch();
            } else {
                // A tab-separated line, or a number that does not read and ends the
                // line's reading with a message.
                if (!worker.fixedBatch.empty())
                    finishBatch();
                Pending &pending = batch.emplace_back();
                parseLine(line, tab, pending.parsed);
                pending.number = number;
                pending.line = result.lines;
                if (batch.size() == kBatchLines)
                    finishBatch();
            }
        }

        p = eol;
        if (p < size)
            p += (*bytes.at(p) == '\r' && p + 1 < size && *bytes.at(p + 1) == '\n') ? 2 : 1;
    }
    finishBatch();
}

void ExportFileReader::readFixedBatch(Worker &worker, PartResult &result)
{
    const std::vector<FixedPending> &batch = worker.fixedBatch;
    std::vector<TElement::TextIds> &ids = worker.ids;
    ids.resize(batch.size());
    TElementy &local = worker.list;
    // Column by column, so that one column's cache stays at hand while the batch's
    // lines, few enough to stay at hand too, are looked up in it.
    std::vector<uint32_t> &hashes = worker.hashes;
    hashes.resize(batch.size());
    for (size_t c = 0; c < kFixedTexts.size(); ++c) {
        const FixedText &column = kFixedTexts[c];
        const auto field = size_t(column.field);
        TextDictionary &dictionary = local.m_dictionaries[field];
        ColumnTextCache &cache = worker.columns[c];
        // A line cut short before the column's end gives it only the bytes it has.
        auto whole = [&](size_t i) { return batch[i].line.size() >= column.to; };
        auto at = [&](size_t i) { return batch[i].line.data() + column.from - 1; };
        // The hashes first, asking for their slots on the way; the lookups then find the
        // slots at hand, and the columns they name are asked for a few lines ahead.
        for (size_t i = 0; i < batch.size(); ++i) {
            if (whole(i)) {
                hashes[i] = cache.hashOf(at(i));
                cache.prefetchSlot(hashes[i]);
            }
        }
        constexpr size_t kAhead = 8;
        for (size_t i = 0; i < batch.size(); ++i) {
            if (i + kAhead < batch.size() && whole(i + kAhead))
                cache.prefetchEntry(hashes[i + kAhead]);
            uint32_t id = ColumnTextCache::kMissing;
            if (whole(i)) {
                id = cache.find(at(i), hashes[i]);
                if (id == ColumnTextCache::kMissing) {
                    id = dictionary.intern(fixedText(batch[i].line, column));
                    cache.remember(at(i), hashes[i], id);
                }
            } else {
                id = dictionary.intern(fixedText(batch[i].line, column));
            }
            ids[i][field] = id;
        }
    }
    const TextDictionary &kinds = local.m_dictionaries[size_t(TextField::Dokument)];
    for (size_t i = 0; i < batch.size(); ++i) {
        const FixedPending &pending = batch[i];
        ids[i][size_t(TextField::Budowa)] = 0; // no site in this layout
        TElement *e = local.placeElement();
        e->m_ids = ids[i];
        const uint32_t kind = ids[i][size_t(TextField::Dokument)];
        if (kind >= worker.returnKinds.size())
            worker.returnKinds.resize(kind + 1, -1);
        int8_t &isReturn = worker.returnKinds[kind];
        if (isReturn < 0)
            isReturn = TElement::isReturnKind(kinds.text(kind)) ? 1 : 0;
        e->m_isReturn = isReturn != 0;
        e->DataDokumentu = fixedDataDokumentu(pending.line);
        e->DataDokZewn = fixedDataDokZewn(pending.line);
        e->Cena = pending.cena;
        e->Ilosc = pending.ilosc;
        e->Wartosc = pending.wartosc;
        result.add(e, pending.number);
    }
    worker.fixedBatch.clear();
}

void ExportFileReader::disposeAll(std::vector<PartResult> &results)
{
    for (PartResult &r : results) {
        for (TElement *&e : r.candidates) {
            if (e)
                std::exchange(e, nullptr)->Dispose();
        }
    }
}

void ExportFileReader::fill(TElement &e, const TElement::TextIds &ids, const ParsedLine &parsed)
{
    e.m_ids = ids;
    e.m_isReturn = TElement::isReturnKind(parsed.texts[size_t(TextField::Dokument)]);
    e.DataDokumentu = parsed.dataDokumentu;
    e.DataDokZewn = parsed.dataDokZewn;
    e.Cena = parsed.cena;
    e.Ilosc = parsed.ilosc;
    e.Wartosc = parsed.wartosc;
}

void ExportFileReader::readLine(TElementy &list, QByteArrayView line, bool tab)
{
    if (runningNumber(line, tab) != list.Count() + 1)
        return;
    ParsedLine parsed;
    parseLine(line, tab, parsed);
    TElement::TextIds ids;
    for (size_t f = 0; f < size_t(kTextFieldCount); ++f)
        ids[f] = list.m_dictionaries[f].intern(parsed.texts[f]);
    TElement *e = list.placeElement();
    fill(*e, ids, parsed);
    list.appendPlaced(e);
    if (!parsed.error.isEmpty())
        throw EConvertError(parsed.error);
}

void ExportFileReader::read(bool append)
{
    const InputFile file(m_fileName);
    // A stream is read to its end first; a regular file is read part by part.
    const QByteArray memory = file.isRegular() ? QByteArray() : file.readAll();
    const qint64 size = file.isRegular() ? file.size() : memory.size();
    m_options.partBytes = std::max<qint64>(1, m_options.partBytes);
    const auto parts = int((size + m_options.partBytes - 1) / m_options.partBytes);
    const int threads
        = std::clamp(m_options.threads > 0 ? m_options.threads : coreCount(), 1, std::max(1, parts));

    std::vector<std::unique_ptr<Worker>> workers;
    for (int w = 0; w < threads; ++w)
        workers.push_back(std::make_unique<Worker>());
    std::vector<PartResult> results(static_cast<size_t>(parts));
    // Whatever is not taken into the list in the end is ended here, before the arenas go.
    auto cleanup = qScopeGuard([&] { disposeAll(results); });
    {
        std::atomic<int> next = 0;
        std::atomic<bool> stop = false;
        std::vector<std::exception_ptr> failures(static_cast<size_t>(threads));
        ReadProgress *const progress = m_options.progress;
        auto work = [&](int w) {
            try {
                for (int part; !stop && (part = next++) < parts;) {
                    if (progress && progress->cancelled()) {
                        stop = true;
                        break;
                    }
                    readPart(memory, file.isRegular() ? &file : nullptr, size, part, *workers[size_t(w)],
                        results[size_t(part)]);
                    if (progress) {
                        const qint64 from = qint64(part) * m_options.partBytes;
                        progress->partRead(std::min(size, from + m_options.partBytes) - from);
                    }
                }
            } catch (...) {
                failures[size_t(w)] = std::current_exception();
                stop = true;
            }
        };
        std::atomic<int> nextWorker = 0;
        runOnThreads(threads, [&] { work(nextWorker++); });
        for (const std::exception_ptr &failure : failures) {
            if (failure)
                std::rethrow_exception(failure);
        }
        // Nothing of the file has reached the list yet.
        if (progress)
            progress->throwIfCancelled();
    }
    if (file.isRegular())
        file.checkUnchanged();

    // The pass in file order: each file is numbered from 1 on its own. The elements not
    // taken are ended here; those taken stay with their parts for adopt().
    int32_t expected = 1;
    qint64 lineBase = 0;
    QString error;
    for (PartResult &r : results) {
        size_t nextError = 0;
        for (size_t k = 0; k < r.candidates.size(); ++k) {
            TElement *&e = r.candidates[k];
            const LineError *lineError = nextError < r.errors.size() && r.errors[nextError].candidate == k
                ? &r.errors[nextError++]
                : nullptr;
            const int32_t number = r.numbers[k];
            if (!error.isEmpty() || number != expected) {
                if (e)
                    std::exchange(e, nullptr)->Dispose();
                continue;
            }
            if (e) {
                ++r.kept;
                ++expected;
            }
            if (lineError)
                error = lineMessage(m_fileName, lineBase + lineError->line, lineError->message);
        }
        lineBase += r.lines;
    }
    if (append && !error.isEmpty())
        throw EConvertError(error); // nothing of this file reaches the list
    adopt(results, expected - 1, workers, append);
    if (!error.isEmpty())
        throw EConvertError(error);
}

void ExportFileReader::adopt(std::vector<PartResult> &results, int32_t kept,
    const std::vector<std::unique_ptr<Worker>> &workers, bool append)
{
    // Each worker's distinct texts get their numbers in the list's dictionaries.
    std::vector<std::array<std::vector<uint32_t>, kTextFieldCount>> remap(workers.size());
    for (size_t w = 0; w < workers.size(); ++w) {
        for (size_t f = 0; f < size_t(kTextFieldCount); ++f) {
            if (m_options.progress)
                m_options.progress->throwIfCancelled(); // nothing has reached the list yet
            const TextDictionary &from = workers[w]->list.m_dictionaries[f];
            TextDictionary &to = m_list.m_dictionaries[f];
            std::vector<uint32_t> &ids = remap[w][f];
            ids.resize(from.size());
            for (uint32_t id = 0; id < from.size(); ++id)
                ids[id] = to.intern(from.text(id));
        }
    }

    // Room as adding them one by one would make, then each part's elements in their
    // places, the parts on all cores. Everything is allocated before the list's count
    // grows: a failed allocation leaves the list as it was.
    const int32_t base = m_list.Count();
    if (qint64(base) + kept > dyn_array::kMaxSlots)
        dyn_array::raise(0);
    auto &items = m_list.m_items;
    if (base + kept > items.Capacity()) {
        const qint64 steps = (qint64(base) + kept - items.Capacity() + items.Delta() - 1) / items.Delta();
        items.SetCapacity(
            int32_t(std::min<qint64>(dyn_array::kMaxSlots, items.Capacity() + steps * items.Delta())));
    }
    // A list read afresh gets its columns made on the way.
    auto columns = append ? nullptr : std::make_unique<ElementColumns>();
    if (columns)
        columns->resize(kept);
    std::vector<int32_t> firstOf(results.size() + 1, 0);
    for (size_t p = 0; p < results.size(); ++p)
        firstOf[p + 1] = firstOf[p] + results[p].kept;
    std::vector<ElementColumns::DateBounds> dates(results.size());
    for (const auto &worker : workers)
        m_list.m_arena.reserveFor(worker->list.m_arena);
    std::atomic<size_t> nextPart = 0;
    const std::function<void()> work = [&] {
        size_t w = 0;
        for (size_t p; (p = nextPart++) < results.size();) {
            int32_t k = firstOf[p];
            for (TElement *&e : results[p].candidates) {
                if (!e)
                    continue;
                if (e->m_owner != &workers[w]->list)
                    w = size_t(std::find_if(workers.begin(), workers.end(), [&](const auto &worker) {
                        return &worker->list == e->m_owner;
                    }) - workers.begin());
                for (size_t f = 0; f < size_t(kTextFieldCount); ++f)
                    e->m_ids[f] = remap[w][f][e->m_ids[f]];
                e->m_owner = &m_list;
                e->Lp = base + k + 1;
                items.data()[base + k] = std::exchange(e, nullptr);
                if (columns)
                    columns->set(size_t(k), *items.data()[base + k], dates[p]);
                ++k;
            }
        }
    };
    items.SetCount(base + kept);
    runOnThreads(std::min<int>(coreCount(), int(results.size())), work);
    for (const auto &worker : workers)
        m_list.m_arena.takeAll(worker->list.m_arena);
    m_list.changed();
    if (columns) {
        for (const ElementColumns::DateBounds &part : dates)
            columns->dates.take(part);
        TElementy::Caches &caches = *m_list.m_caches;
        const std::lock_guard lock(caches.mutex);
        caches.columns = std::move(columns);
        caches.columnsGeneration = m_list.m_generation;
    }
}

void TElementy::CzytajWiersz(QByteArrayView line)
{
    ExportFileReader::readLine(*this, line, isTabLine(line));
}

void TElementy::CzytajWierszStaly(QByteArrayView line)
{
    ExportFileReader::readLine(*this, line, false);
}

void TElementy::CzytajWierszTab(QByteArrayView line)
{
    ExportFileReader::readLine(*this, line, true);
}

void TElementy::WczytajPlik(const QString &fileName, const ReadOptions &options)
{
    Clear();
    ExportFileReader(*this, fileName, options).read(false);
}

void TElementy::DopiszPlik(const QString &fileName, const ReadOptions &options)
{
    ExportFileReader(*this, fileName, options).read(true);
}

void ReadExportFiles(TElementy &elements, const QStringList &fileNames, const ReadOptions &options)
{
    for (qsizetype i = 0; i < fileNames.size(); ++i) {
        if (i == 0)
            elements.WczytajPlik(fileNames.at(i), options);
        else
            elements.DopiszPlik(fileNames.at(i), options);
    }
}
