// Reading the document programs' export files into an element list, and reading the
// lines again for the texts the list turns into columns later.
#include "data/codepage.h"
#include "data/date_utils.h"
#include "data/element_sources.h"
#include "data/elementy.h"
#include "data/errors.h"
#include "data/input_file.h"
#include "data/line_fields.h"
#include "data/number_format.h"
#include "data/parallel.h"
#include "data/read_progress.h"
#include "data/text_utils.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <tuple>
#include <type_traits>
#include <utility>

namespace {

// Fields of a tab-separated line.
constexpr int kTabFieldCount = LineFields::kMaxFields;

// What loading reads of a line: its numbers and dates. A field that is not a number ends
// the reading: the fields before it are kept, as the format's rules ask, and `error`
// says what was wrong; the texts after the numbers are then not read either.
struct LineNumbers
{
    double dataDokumentu = 0;
    double dataDokZewn = 0;
    double cena = 0;
    double ilosc = 0;
    double wartosc = 0;
    bool isReturn = false;
    QString error;
};

// Characters `from`..`to` (1-based, inclusive) of a line; shorter when the line ends.
QByteArrayView columns(QByteArrayView line, qsizetype from, qsizetype to)
{
    if (line.size() < from)
        return {};
    return line.sliced(from - 1, qMin(to, line.size()) - from + 1);
}

double readDate(QByteArrayView text, bool trimmed, DateMemo *memo)
{
    const QByteArrayView t = trimmed ? TrimView(text) : text;
    return t.isEmpty() ? 0.0 : memo ? memo->parse(t) : ParseDate(t);
}

bool isTabLine(QByteArrayView line)
{
    return std::memchr(line.data(), '\t', size_t(line.size())) != nullptr;
}

// A running number's text read, or -1 (unreadable).
int32_t runningNumberIn(QByteArrayView raw)
{
    int value = -1;
    return ParseWholeNumber(raw, value) ? value : -1;
}

// The running number a line carries, or -1 (unreadable).
int32_t runningNumber(QByteArrayView line, bool tab)
{
    if (!tab)
        return runningNumberIn(columns(line, 1, 6));
    const char *stop = static_cast<const char *>(std::memchr(line.data(), '\t', size_t(line.size())));
    return runningNumberIn(stop ? line.first(stop - line.data()) : line);
}

// The same of a line already split, by its own layout.
int32_t runningNumber(const LineFields &fields)
{
    return runningNumberIn(fields.hasTab() ? fields.Pole(1) : columns(fields.line(), 1, 6));
}

bool readNumber(QByteArrayView text, double &value, LineNumbers &out)
{
    if (ParseFloatDotTo(text, value))
        return true;
    out.error = notANumberMessage(text);
    return false;
}

// The text fields after the numbers: not read when a number does not read.
bool afterNumbers(TextField field)
{
    return field == TextField::DostawcaOdbiorca || field == TextField::NrDokZewn
        || field == TextField::PobralZwrocil || field == TextField::Budowa;
}

// The text columns of the fixed layout (1-based, inclusive); Budowa has none.
struct FixedText
{
    qsizetype from = 0;
    qsizetype to = 0;
    bool trimmed = false;
};
constexpr std::array<FixedText, kTextFieldCount> kFixedTexts = [] {
    std::array<FixedText, kTextFieldCount> t {};
    t[size_t(TextField::Przeznaczenie)] = { 8, 16, true };
    t[size_t(TextField::Dokument)] = { 18, 20, true };
    t[size_t(TextField::NrDokumentu)] = { 22, 28, true };
    t[size_t(TextField::PozycjaDokumentu)] = { 30, 32, true };
    t[size_t(TextField::Indeks)] = { 52, 65, true };
    t[size_t(TextField::Nazwa)] = { 67, 106, true };
    t[size_t(TextField::Jm)] = { 108, 110, true };
    t[size_t(TextField::DostawcaOdbiorca)] = { 150, 174, false };
    t[size_t(TextField::NrDokZewn)] = { 176, 195, false };
    t[size_t(TextField::PobralZwrocil)] = { 208, 232, false };
    return t;
}();

// The tab-separated field of each text field, and whether it is trimmed.
constexpr std::array<std::pair<int, bool>, kTextFieldCount> kTabTexts = [] {
    std::array<std::pair<int, bool>, kTextFieldCount> t {};
    t[size_t(TextField::Budowa)] = { 19, true };
    t[size_t(TextField::Przeznaczenie)] = { 2, true };
    t[size_t(TextField::Dokument)] = { 3, true };
    t[size_t(TextField::NrDokumentu)] = { 4, true };
    t[size_t(TextField::PozycjaDokumentu)] = { 5, true };
    t[size_t(TextField::Indeks)] = { 9, true };
    t[size_t(TextField::Nazwa)] = { 10, true };
    t[size_t(TextField::Jm)] = { 11, true };
    t[size_t(TextField::DostawcaOdbiorca)] = { 15, false };
    t[size_t(TextField::NrDokZewn)] = { 16, false };
    t[size_t(TextField::PobralZwrocil)] = { 18, false };
    return t;
}();

QByteArrayView fixedText(QByteArrayView line, TextField field)
{
    const FixedText &column = kFixedTexts[size_t(field)];
    if (column.from == 0)
        return {};
    const QByteArrayView raw = columns(line, column.from, column.to);
    return column.trimmed ? TrimView(raw) : raw;
}

template <typename Fields> QByteArrayView tabText(const Fields &fields, TextField field)
{
    const auto [index, trimmed] = kTabTexts[size_t(field)];
    return trimmed ? TrimView(fields.Pole(index)) : fields.Pole(index);
}

// The text of a field of a line as the reader reads it; `partial`: its numbers did not
// all read. Fields after the layout's last are not read: the splitting stops there, so
// the rest of a line, however long, costs no more than finding its end.
QByteArrayView lineText(QByteArrayView line, bool tab, TextField field, bool partial)
{
    if (partial && afterNumbers(field))
        return {};
    if (!tab)
        return fixedText(line, field);
    const TTabString fields(line, kTabFieldCount);
    return tabText(fields, field);
}

void parseFixed(QByteArrayView line, LineNumbers &out, DateMemo *dates = nullptr)
{
    out.isReturn = TElement::isReturnKind(columns(line, 18, 20));
    out.dataDokumentu = readDate(columns(line, 34, 43), true, dates);
    if (!readNumber(columns(line, 112, 121), out.cena, out)
        || !readNumber(columns(line, 123, 133), out.ilosc, out)
        || !readNumber(columns(line, 135, 148), out.wartosc, out))
        return;
    out.dataDokZewn = readDate(columns(line, 197, 206), true, dates);
}

// Nothing after the 17th field is a number or a date.
template <typename Fields> void parseTab(const Fields &fields, LineNumbers &out, DateMemo *dates = nullptr)
{
    out.isReturn = TElement::isReturnKind(fields.Pole(3));
    out.dataDokumentu = readDate(fields.Pole(6), false, dates);
    if (!readNumber(fields.Pole(12), out.cena, out) || !readNumber(fields.Pole(13), out.ilosc, out)
        || !readNumber(fields.Pole(14), out.wartosc, out))
        return;
    out.dataDokZewn = readDate(fields.Pole(17), false, dates);
}

void parseNumbers(QByteArrayView line, bool tab, LineNumbers &out)
{
    out = LineNumbers();
    if (tab)
        parseTab(TTabString(line, 17), out);
    else
        parseFixed(line, out);
}

// A line's number in a message: "Plik "…", wiersz N: …".
QString lineMessage(const QString &fileName, qint64 lineNo, const QString &message)
{
    return QStringLiteral("Plik \"%1\", wiersz %2: %3")
        .arg(QDir::toNativeSeparators(fileName), QString::number(lineNo), message);
}

class PartBytes final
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

// Bytes of a source holding whole lines: from an offset up to the end of the line that
// starts at another. A stream's bytes are at hand; a file's are read into a buffer.
class LineBytes final
{
public:
    QByteArrayView read(const TElementy::Source &source, qint64 from, qint64 lastStart)
    {
        const qint64 size = source.size();
        if (!source.file) {
            const char *begin = source.memory.constData();
            const char *stop = LineFields().split(begin + lastStart, begin + size);
            return QByteArrayView(begin + from, stop - (begin + from));
        }
        qint64 until = std::min(size, lastStart + 512);
        for (;;) {
            const auto n = size_t(until - from);
            if (n > m_capacity) {
                m_bytes = std::make_unique_for_overwrite<char[]>(n);
                m_capacity = n;
            }
            source.file->readAt(from, m_bytes.get(), qint64(n));
            const char *begin = m_bytes.get();
            const char *stop = LineFields().split(begin + (lastStart - from), begin + n);
            if (stop < begin + n || until >= size)
                return QByteArrayView(begin, stop - begin);
            until = std::min(size, lastStart + 2 * (until - lastStart));
        }
    }

private:
    std::unique_ptr<char[]> m_bytes;
    size_t m_capacity = 0;
};

// The message of a file whose lines are no longer where they were.
[[noreturn]] void fileChanged(const QString &fileName)
{
    throw EFileError(QStringLiteral("Nie można odczytać pliku \"%1\": plik zmienił się od wczytania.")
                         .arg(QDir::toNativeSeparators(fileName)));
}

// Runs `work` on all cores; the first error of any run is raised here.
void runGuarded(int threads, const std::function<void()> &work)
{
    std::mutex mutex;
    std::exception_ptr failure;
    runOnThreads(threads, [&] {
        try {
            work();
        } catch (...) {
            const std::lock_guard lock(mutex);
            if (!failure)
                failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

// Reads one export file in one pass over its parts, on all cores: each part's lines are
// found and every numbered line's numbers and dates are parsed while the part is in
// memory, as are the texts of the fields asked for (numbered in the worker's own
// dictionaries). Which lines are taken depends on the numbers of all lines before them,
// which a pass in file order then decides on the numbers alone; the taken lines' values
// are moved into the list's columns part by part, each part's memory given back as it
// is moved. Nothing else of a line is read: the other texts stay in the file until the
// list makes their columns. The result is what reading the lines one after another
// gives.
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
    class PartLines;
    class PartArena;
    struct Worker;
    void readPart(
        const TElementy::Source &source, int part, Worker &worker, int workerIndex, PartLines &out) const;

    TElementy &m_list;
    const QString &m_fileName;
    ReadOptions m_options;
    std::vector<TextField> m_fields; // the texts read with the numbers
};

// The numbered lines of one part, in file order, and what was read of each: where it
// starts (with the tab bit), its running number, its numbers and dates, the numbers of
// the texts asked for. Kept in one block of the system's memory, given back as soon as
// the lines have moved into the list.
class ExportFileReader::PartLines final
{
public:
    struct Failed
    {
        size_t index; // among the part's numbered lines
        qint64 lineNo; // within the part, from 1
        QString message;
    };

    size_t count = 0;
    qint64 lines = 0; // every line that starts in the part
    int worker = -1;
    std::vector<Failed> failed; // in file order
    // Decided by the pass in file order: the lines taken, as indexes; when they are
    // `kept` consecutive ones from `firstKept`, `keptIndex` stays empty.
    int32_t kept = 0;
    size_t firstKept = 0;
    std::vector<uint32_t> keptIndex;

    // Ready for the next part, the memory kept.
    void clear()
    {
        count = 0;
        lines = 0;
        worker = -1;
        failed.clear();
        kept = 0;
        firstKept = 0;
        keptIndex.clear();
    }

    int64_t *offsets = nullptr;
    double *dataDokumentu = nullptr;
    double *dataDokZewn = nullptr;
    double *cena = nullptr;
    double *ilosc = nullptr;
    double *wartosc = nullptr;
    int32_t *numbers = nullptr;
    uint32_t *ids = nullptr; // field after field, capacity() each
    uint8_t *isReturn = nullptr;

    size_t capacity() const { return m_capacity; }
    uint32_t *idsOf(size_t field) const { return ids + field * m_capacity; }
    // Room for `lines` lines; what is held stays.
    void reserve(size_t room, size_t fields)
    {
        if (room <= m_capacity)
            return;
        PartLines grown;
        grown.m_block = PageBlock(room * lineBytes(fields));
        grown.m_base = grown.m_block.data();
        grown.m_capacity = room;
        grown.layOut(fields);
        auto move = [&](auto *from, auto *to) { std::copy(from, from + count, to); };
        move(offsets, grown.offsets);
        for (auto [from, to] : { std::pair { dataDokumentu, grown.dataDokumentu },
                 std::pair { dataDokZewn, grown.dataDokZewn }, std::pair { cena, grown.cena },
                 std::pair { ilosc, grown.ilosc }, std::pair { wartosc, grown.wartosc } })
            move(from, to);
        move(numbers, grown.numbers);
        move(isReturn, grown.isReturn);
        for (size_t f = 0; f < fields; ++f)
            move(idsOf(f), grown.idsOf(f));
        m_block = std::move(grown.m_block);
        m_chunk.reset();
        m_base = m_block.data();
        m_capacity = room;
        layOut(fields);
    }
    // What `read` holds, moved into just the room it needs in the arena; `read` is left
    // with its memory for the next part.
    void packFrom(PartLines &read, size_t fields, PartArena &arena);
    void release()
    {
        m_block = PageBlock();
        m_chunk.reset();
        m_base = nullptr;
        m_capacity = 0;
    }

private:
    static constexpr size_t lineBytes(size_t fields)
    {
        return 5 * sizeof(double) + sizeof(int64_t) + sizeof(int32_t) + fields * sizeof(uint32_t)
            + sizeof(uint8_t);
    }
    void layOut(size_t fields)
    {
        char *p = m_base;
        auto take = [&](auto *&array) {
            array = reinterpret_cast<std::remove_reference_t<decltype(array)>>(p);
            p += m_capacity * sizeof(*array);
        };
        take(offsets);
        take(dataDokumentu);
        take(dataDokZewn);
        take(cena);
        take(ilosc);
        take(wartosc);
        take(numbers);
        ids = reinterpret_cast<uint32_t *>(p);
        p += fields * m_capacity * sizeof(uint32_t);
        take(isReturn);
    }

    PageBlock m_block; // the memory of its own, or
    std::shared_ptr<PageBlock> m_chunk; // an arena's chunk it shares with other parts
    char *m_base = nullptr;
    size_t m_capacity = 0;
};

// Chunks on huge pages that a worker packs the parts it has read into: each part takes
// just the room it needs, so its lines cost a page fault per 2 MB rather than per 4 KB,
// and a chunk is given back once every part in it has moved into the list.
class ExportFileReader::PartArena final
{
public:
    // Room for `size` bytes, aligned for any of the arrays, and the chunk that holds it.
    std::pair<std::shared_ptr<PageBlock>, char *> take(size_t size)
    {
        size = (size + 63) & ~size_t(63);
        if (!m_chunk || m_used + size > m_chunk->size()) {
            m_chunk = std::make_shared<PageBlock>(std::max(size, kChunkBytes), true);
            m_used = 0;
        }
        char *p = m_chunk->data() + m_used;
        m_used += size;
        return { m_chunk, p };
    }

private:
    static constexpr size_t kChunkBytes = 16 * kHugePageSize;
    std::shared_ptr<PageBlock> m_chunk;
    size_t m_used = 0;
};

struct ExportFileReader::Worker
{
    PartBytes::Buffer buffer;
    std::array<TextDictionary, kTextFieldCount> dictionaries; // by place in the fields asked for
    PartLines scratch; // the part being read; its pages stay mapped from part to part
    PartArena arena;
    DateMemo dates;
    LineFields fields;
};

void ExportFileReader::PartLines::packFrom(PartLines &read, size_t fields, PartArena &arena)
{
    release();
    count = read.count;
    lines = read.lines;
    worker = read.worker;
    failed = std::move(read.failed);
    read.failed.clear();
    if (count > 0) {
        std::tie(m_chunk, m_base) = arena.take(count * lineBytes(fields));
        m_capacity = count;
        layOut(fields);
        auto move = [&](const auto *from, auto *to) { std::copy(from, from + count, to); };
        move(read.offsets, offsets);
        move(read.dataDokumentu, dataDokumentu);
        move(read.dataDokZewn, dataDokZewn);
        move(read.cena, cena);
        move(read.ilosc, ilosc);
        move(read.wartosc, wartosc);
        move(read.numbers, numbers);
        move(read.isReturn, isReturn);
        for (size_t f = 0; f < fields; ++f)
            move(read.idsOf(f), idsOf(f));
    }
    read.clear();
}

void ExportFileReader::readPart(
    const TElementy::Source &source, int part, Worker &worker, int workerIndex, PartLines &result) const
{
    const qint64 size = source.size();
    const qint64 from = qint64(part) * m_options.partBytes;
    const qint64 until = std::min(size, from + m_options.partBytes);
    PartBytes bytes(source.memory, source.file.get(), worker.buffer, size, from, until);
    PartLines &out = worker.scratch;
    out.clear();
    out.worker = workerIndex;
    const size_t fieldCount = m_fields.size();
    // About one numbered line per export line's length; more room is made when needed.
    out.reserve(size_t((until - from) / 96 + 64), fieldCount);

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
    LineNumbers numbers;
    LineFields &split = worker.fields;
    while (p < until) {
        // The whole line and the byte after its end.
        qint64 eol = 0;
        for (;;) {
            const char *start = bytes.at(p);
            const char *end = bytes.at(std::min(bytes.available(), size));
            const char *stop = split.split(start, end);
            eol = p + (stop - start);
            if (stop < end || eol >= size)
                break;
            bytes.cover(bytes.available() + 1);
        }
        bytes.cover(std::min(size, eol + 2));
        split.moveTo(bytes.at(p)); // the buffer may have grown
        const QByteArrayView line = split.line();
        const bool tab = split.hasTab();
        ++out.lines;
        // Only a line with a number can be taken; whether it is, the pass in file order
        // decides. Its numbers are read now, while the line is at hand.
        if (const int32_t number = runningNumber(split); number > 0) {
            if (out.count == out.capacity())
                out.reserve(out.capacity() * 2, fieldCount);
            const size_t i = out.count++;
            out.offsets[i] = p | (tab ? kTabLineBit : 0);
            out.numbers[i] = number;
            numbers = LineNumbers();
            if (tab)
                parseTab(split, numbers, &worker.dates);
            else
                parseFixed(line, numbers, &worker.dates);
            out.dataDokumentu[i] = numbers.dataDokumentu;
            out.dataDokZewn[i] = numbers.dataDokZewn;
            out.cena[i] = numbers.cena;
            out.ilosc[i] = numbers.ilosc;
            out.wartosc[i] = numbers.wartosc;
            out.isReturn[i] = numbers.isReturn ? 1 : 0;
            const bool partial = !numbers.error.isEmpty();
            if (partial)
                out.failed.push_back({ i, out.lines, std::move(numbers.error) });
            for (size_t f = 0; f < fieldCount; ++f) {
                const TextField field = m_fields[f];
                QByteArrayView text;
                if (!(partial && afterNumbers(field)))
                    text = tab ? tabText(split, field) : fixedText(line, field);
                out.idsOf(f)[i] = worker.dictionaries[f].intern(text);
            }
        }
        p = eol;
        if (p < size)
            p += (*bytes.at(p) == '\r' && p + 1 < size && *bytes.at(p + 1) == '\n') ? 2 : 1;
    }
    result.packFrom(out, fieldCount, worker.arena);
}

void ExportFileReader::read(bool append)
{
    auto source = std::make_unique<TElementy::Source>();
    source->fileName = m_fileName;
    source->file = std::make_unique<InputFile>(m_fileName);
    if (!source->file->isRegular()) {
        // A stream is read to its end first and kept: it cannot be read again.
        source->memory = source->file->readAll();
        source->file.reset();
    }
    const qint64 size = source->size();
    m_options.partBytes = std::max<qint64>(1, m_options.partBytes);
    const auto parts = int((size + m_options.partBytes - 1) / m_options.partBytes);
    const int threads
        = std::clamp(m_options.threads > 0 ? m_options.threads : coreCount(), 1, std::max(1, parts));
    ReadProgress *const progress = m_options.progress;

    // The texts read with the numbers: those asked for, when the list's columns of them
    // reach up to where this file's elements go (each field once).
    const int32_t base = m_list.Count();
    for (const TextField f : m_options.textFields) {
        if (m_list.m_made[size_t(f)] >= base
            && std::find(m_fields.begin(), m_fields.end(), f) == m_fields.end())
            m_fields.push_back(f);
    }

    // Every part read once, on all cores.
    std::vector<PartLines> results(static_cast<size_t>(parts));
    std::vector<std::unique_ptr<Worker>> workers;
    for (int w = 0; w < threads; ++w) {
        workers.push_back(std::make_unique<Worker>());
    }
    {
        std::atomic<int> next = 0;
        std::atomic<int> nextWorker = 0;
        std::atomic<bool> stop = false;
        runGuarded(threads, [&] {
            const int w = nextWorker++;
            Worker &worker = *workers[size_t(w)];
            for (int part; !stop && (part = next++) < parts;) {
                if (progress && progress->cancelled()) {
                    stop = true;
                    break;
                }
                try {
                    readPart(*source, part, worker, w, results[size_t(part)]);
                } catch (...) {
                    stop = true;
                    throw;
                }
                if (progress) {
                    const qint64 from = qint64(part) * m_options.partBytes;
                    progress->partRead(std::min(size, from + m_options.partBytes) - from);
                }
            }
        });
        // Nothing of the file has reached the list yet.
        if (progress)
            progress->throwIfCancelled();
    }
    if (source->file)
        source->file->checkUnchanged();

    // The pass in file order: each file is numbered from 1 on its own. Each part keeps
    // which of its lines are taken; the first taken line whose numbers did not all read
    // ends the list there (its texts after the numbers stay unread).
    int32_t expected = 1;
    int32_t rows = 0;
    QString error;
    size_t lastPart = results.size(); // the part of the failing line
    qint64 lineBase = 0;
    for (size_t part = 0; part < results.size() && lastPart == results.size(); ++part) {
        PartLines &r = results[part];
        auto failedAt = r.failed.begin();
        auto take = [&](size_t k) {
            ++expected;
            while (failedAt != r.failed.end() && failedAt->index < k)
                ++failedAt;
            if (failedAt != r.failed.end() && failedAt->index == k) {
                error = lineMessage(m_fileName, lineBase + failedAt->lineNo, failedAt->message);
                lastPart = part;
                return false;
            }
            return true;
        };
        // Commonly the part's lines are all taken in order: no list of them is needed.
        size_t k = 0;
        while (k < r.count && r.numbers[k] != expected)
            ++k;
        r.firstKept = k;
        bool going = true;
        for (; k < r.count && r.numbers[k] == expected && going; ++k)
            going = take(k);
        r.kept = int32_t(k - r.firstKept);
        for (; k < r.count && going; ++k) {
            if (r.numbers[k] != expected)
                continue;
            if (r.keptIndex.empty()) {
                r.keptIndex.resize(size_t(r.kept));
                std::iota(r.keptIndex.begin(), r.keptIndex.end(), uint32_t(r.firstKept));
            }
            r.keptIndex.push_back(uint32_t(k));
            ++r.kept;
            going = take(k);
        }
        rows += r.kept;
        lineBase += r.lines;
    }
    if (lastPart < results.size()) {
        for (size_t part = lastPart + 1; part < results.size(); ++part)
            results[part] = PartLines();
        results.resize(lastPart + 1);
    }
    if (append && !error.isEmpty())
        throw EConvertError(error); // nothing of this file reaches the list

    // The numbers of the texts read: the workers' numbers turned into the list's, once
    // per distinct text.
    std::vector<std::vector<std::vector<uint32_t>>> remap(m_fields.size());
    for (size_t f = 0; f < m_fields.size(); ++f) {
        TextDictionary &dictionary = m_list.m_dictionaries[size_t(m_fields[f])];
        remap[f].resize(workers.size());
        for (size_t w = 0; w < workers.size(); ++w) {
            const TextDictionary &local = workers[w]->dictionaries[f];
            remap[f][w].resize(local.size());
            for (uint32_t id = 0; id < local.size(); ++id)
                remap[f][w][id] = dictionary.intern(local.text(id));
        }
    }
    workers.clear();

    // Into the list: everything is allocated before its count grows, so a failed
    // allocation leaves it as it was. The parts move on all cores, each part's memory
    // given back once it has moved.
    const int32_t capacity = m_list.m_capacity;
    m_list.growFor(rows);
    ElementColumns &c = m_list.m_columns;
    const auto total = size_t(base) + size_t(rows);
    std::array<ColumnVector<uint32_t> *, kTextFieldCount> textColumns {};
    try {
        m_list.m_sources.reserve(m_list.m_sources.size() + 1);
        for (auto *column : { &c.dataDokumentu, &c.dataDokZewn, &c.cena, &c.ilosc, &c.wartosc })
            column->resize(total);
        c.isReturn.resize(total);
        m_list.m_lineAt.resize(total);
        if (!c.lp.empty())
            c.lp.resize(total);
        for (size_t f = 0; f < m_fields.size(); ++f) {
            textColumns[f] = &m_list.m_text[size_t(m_fields[f])].ids;
            textColumns[f]->resize(total);
        }
    } catch (...) {
        // Every column as long as the list again.
        for (auto *column : { &c.dataDokumentu, &c.dataDokZewn, &c.cena, &c.ilosc, &c.wartosc })
            column->resize(std::min(column->size(), size_t(base)));
        c.isReturn.resize(std::min(c.isReturn.size(), size_t(base)));
        m_list.m_lineAt.resize(std::min(m_list.m_lineAt.size(), size_t(base)));
        if (!c.lp.empty())
            c.lp.resize(std::min(c.lp.size(), size_t(base)));
        for (size_t f = 0; f < m_fields.size(); ++f) {
            if (textColumns[f])
                textColumns[f]->resize(std::min(textColumns[f]->size(), size_t(base)));
        }
        m_list.m_capacity = capacity;
        throw;
    }
    std::vector<size_t> firstRow(results.size() + 1, size_t(base));
    for (size_t part = 0; part < results.size(); ++part)
        firstRow[part + 1] = firstRow[part] + size_t(results[part].kept);
    std::vector<ElementColumns::DateBounds> dates(results.size());
    {
        std::atomic<size_t> next = 0;
        runOnThreads(threads, [&] {
            for (size_t part; (part = next++) < results.size();) {
                PartLines &r = results[part];
                const size_t row = firstRow[part];
                const auto n = size_t(r.kept);
                auto move = [&](const auto *from, auto &column) {
                    if (r.keptIndex.empty()) {
                        std::copy(
                            from + r.firstKept, from + r.firstKept + n, column.begin() + ptrdiff_t(row));
                    } else {
                        for (size_t k = 0; k < n; ++k)
                            column[row + k] = from[r.keptIndex[k]];
                    }
                };
                move(r.dataDokumentu, c.dataDokumentu);
                move(r.dataDokZewn, c.dataDokZewn);
                move(r.cena, c.cena);
                move(r.ilosc, c.ilosc);
                move(r.wartosc, c.wartosc);
                move(r.isReturn, c.isReturn);
                move(r.offsets, m_list.m_lineAt);
                for (size_t f = 0; f < m_fields.size(); ++f) {
                    ColumnVector<uint32_t> &ids = *textColumns[f];
                    move(r.idsOf(f), ids);
                    const std::vector<uint32_t> &map = remap[f][size_t(std::max(r.worker, 0))];
                    for (size_t k = row; k < row + n; ++k)
                        ids[k] = map[ids[k]];
                }
                if (!c.lp.empty()) {
                    for (size_t k = row; k < row + n; ++k)
                        c.lp[k] = int32_t(k + 1);
                }
                for (size_t k = row; k < row + n; ++k)
                    dates[part].take(c.dataDokumentu[k]);
                r.release();
            }
        });
    }
    for (const ElementColumns::DateBounds &d : dates)
        c.dates.take(d);
    c.count = int32_t(total);
    for (size_t f = 0; f < m_fields.size(); ++f)
        m_list.m_made[size_t(m_fields[f])] = int32_t(total);
    source->firstRow = base;
    source->rows = rows;
    source->partialRow = error.isEmpty() ? -1 : base + rows - 1;
    m_list.m_sources.push_back(std::move(source));
    m_list.changed();
    if (!error.isEmpty())
        throw EConvertError(error);
}

void ExportFileReader::readLine(TElementy &list, QByteArrayView line, bool tab)
{
    if (runningNumber(line, tab) != list.Count() + 1)
        return;
    LineNumbers numbers;
    parseNumbers(line, tab, numbers);
    TElement e(list);
    TElement::Texts texts {};
    const TTabString fields(line, tab ? kTabFieldCount : 0);
    for (size_t f = 0; f < texts.size(); ++f) {
        const auto field = TextField(f);
        if (!numbers.error.isEmpty() && afterNumbers(field))
            continue;
        texts[f] = tab ? tabText(fields, field) : fixedText(line, field);
    }
    e.setTexts(texts);
    e.Lp = list.Count() + 1;
    e.DataDokumentu = numbers.dataDokumentu;
    e.DataDokZewn = numbers.dataDokZewn;
    e.Cena = numbers.cena;
    e.Ilosc = numbers.ilosc;
    e.Wartosc = numbers.wartosc;
    list.appendWhole(e);
    if (!numbers.error.isEmpty())
        throw EConvertError(numbers.error);
}

void TElementy::makeColumnsLocked(const std::vector<TextField> &fields) const
{
    try {
        makeColumnsLockedOrThrow(fields);
    } catch (const std::bad_alloc &) {
        // What was made so far stays unused: a column counts only once it is whole.
        throw EOutOfMemory(outOfMemoryMessage(m_sources.empty() ? QString() : m_sources.front()->fileName));
    }
}

void TElementy::makeColumnsLockedOrThrow(const std::vector<TextField> &fields) const
{
    const int32_t n = Count();
    int32_t from = n;
    for (const TextField f : fields)
        from = std::min(from, m_made[size_t(f)].load());
    if (from >= n)
        return;
    for (const TextField f : fields)
        m_text[size_t(f)].ids.resize(size_t(n));

    // Chunks of consecutive positions within one source each.
    struct Chunk
    {
        const Source *source;
        int32_t begin;
        int32_t end;
        int worker = 0;
    };
    constexpr int32_t kChunkRows = 8192;
    std::array<int32_t, kTextFieldCount> made {};
    for (size_t f = 0; f < made.size(); ++f)
        made[f] = m_made[f];
    std::vector<Chunk> chunks;
    for (const auto &s : m_sources) {
        const int32_t begin = std::max(from, s->firstRow);
        const int32_t end = std::min(n, s->firstRow + s->rows);
        for (int32_t b = begin; b < end; b += kChunkRows)
            chunks.push_back({ s.get(), b, std::min(end, b + kChunkRows) });
        if (s->file && begin < end)
            s->file->checkUnchanged();
    }
    // Each thread numbers the texts it meets in dictionaries of its own; they get the
    // list's numbers afterwards, once per distinct text.
    const int threads = std::clamp(coreCount(), 1, std::max(1, int(chunks.size())));
    struct Worker
    {
        std::array<TextDictionary, kTextFieldCount> dictionaries;
    };
    std::vector<std::unique_ptr<Worker>> workers;
    for (int w = 0; w < threads; ++w)
        workers.push_back(std::make_unique<Worker>());
    std::atomic<int> nextWorker = 0;
    std::atomic<size_t> next = 0;
    runGuarded(threads, [&] {
        const int w = nextWorker++;
        Worker &worker = *workers[size_t(w)];
        LineBytes bytes;
        LineFields split;
        for (size_t c; (c = next++) < chunks.size();) {
            Chunk &chunk = chunks[c];
            chunk.worker = w;
            const Source &s = *chunk.source;
            const qint64 first = m_lineAt[size_t(chunk.begin)] & ~kTabLineBit;
            const QByteArrayView span = bytes.read(s, first, m_lineAt[size_t(chunk.end - 1)] & ~kTabLineBit);
            for (int32_t row = chunk.begin; row < chunk.end; ++row) {
                const int64_t at = m_lineAt[size_t(row)];
                const bool tab = (at & kTabLineBit) != 0;
                const char *start = span.data() + ((at & ~kTabLineBit) - first);
                split.split(start, span.data() + span.size());
                const QByteArrayView line = split.line();
                // The line must still be the one read: its layout and its number.
                if (split.hasTab() != tab || runningNumber(split) != row - s.firstRow + 1)
                    fileChanged(s.fileName);
                const bool partial = row == s.partialRow;
                for (const TextField f : fields) {
                    if (row < made[size_t(f)])
                        continue;
                    QByteArrayView text;
                    if (!(partial && afterNumbers(f)))
                        text = tab ? tabText(split, f) : fixedText(line, f);
                    m_text[size_t(f)].ids[size_t(row)] = worker.dictionaries[size_t(f)].intern(text);
                }
            }
        }
    });
    for (const auto &s : m_sources) {
        if (s->file && s->firstRow + s->rows > from)
            s->file->checkUnchanged();
    }

    // The threads' numbers turned into the list's.
    for (const TextField f : fields) {
        std::vector<std::vector<uint32_t>> remap(workers.size());
        for (size_t w = 0; w < workers.size(); ++w) {
            const TextDictionary &local = workers[w]->dictionaries[size_t(f)];
            remap[w].resize(local.size());
            for (uint32_t id = 0; id < local.size(); ++id)
                remap[w][id] = m_dictionaries[size_t(f)].intern(local.text(id));
        }
        const int32_t madeBefore = made[size_t(f)];
        std::atomic<size_t> nextChunk = 0;
        runOnThreads(threads, [&] {
            for (size_t c; (c = nextChunk++) < chunks.size();) {
                const Chunk &chunk = chunks[c];
                const std::vector<uint32_t> &map = remap[size_t(chunk.worker)];
                auto &ids = m_text[size_t(f)].ids;
                for (int32_t row = std::max(chunk.begin, madeBefore); row < chunk.end; ++row)
                    ids[size_t(row)] = map[ids[size_t(row)]];
            }
        });
    }
    for (const TextField f : fields)
        m_made[size_t(f)] = n;
}

namespace {

// The stretch of a source's file a thread read last for the texts of rows without
// their columns, and the fields of the row it split last. A table written row after row
// in file order (the whole base "wg Lp", on both cores) so reads each stretch of the
// file once and splits each line once, and makes no column; rows asked for here and
// there read a few kilobytes each.
struct LineCache
{
    std::weak_ptr<const bool> source; // Source::identity
    qint64 from = 0; // the file offset of bytes[0]
    qint64 size = 0;
    qint64 nextFrom = -1; // where a reading in file order goes on
    std::unique_ptr<char[]> bytes;
    size_t capacity = 0;
    int32_t row = -1; // position - 1 of `line`, -1 for none
    QByteArrayView line;
    LineFields fields; // of `line`

    bool holds(const std::shared_ptr<const bool> &identity) const
    {
        return !source.owner_before(identity) && !identity.owner_before(source);
    }
};

// Per thread, so that the threads writing a table share nothing; the bytes are those of
// a file that is checked not to have changed since it was loaded. What is asked of it is
// copied out (ElementText), so nothing outside refers to its bytes when they change.
thread_local LineCache t_lines;
// A cache that had to grow past this for a long line gives its bytes back after the call.
constexpr size_t kLineCacheKeeps = size_t(1) << 20;

} // namespace

ElementText TElementy::text(int32_t position, TextField field) const
{
    const auto k = size_t(position - 1);
    // A made column's dictionary no longer grows while others are made: no lock, so that
    // a row is shown while other columns are being made.
    if (int32_t(k) < m_made[size_t(field)])
        return ElementText(
            m_dictionaries[size_t(field)].text(m_text[size_t(field)].ids[k]), ElementText::InDictionary {});
    const auto source = std::upper_bound(m_sources.begin(), m_sources.end(), int32_t(k),
        [](int32_t row, const std::unique_ptr<Source> &s) { return row < s->firstRow; });
    Q_ASSERT(source != m_sources.begin());
    const Source &s = **(source - 1);
    const int64_t at = m_lineAt[k];
    const bool tab = (at & kTabLineBit) != 0;
    const qint64 offset = at & ~kTabLineBit;
    const bool partial = int32_t(k) == s.partialRow;
    if (!s.file) {
        // In the stream's bytes, which stay.
        LineBytes bytes;
        const QByteArrayView line = bytes.read(s, offset, offset);
        if (isTabLine(line) != tab || runningNumber(line, tab) != int32_t(k) - s.firstRow + 1)
            fileChanged(s.fileName);
        return ElementText(lineText(line, tab, field, partial));
    }

    LineCache &cache = t_lines;
    if (cache.row != int32_t(k) || !cache.holds(s.identity)) {
        cache.row = -1;
        const char *begin = cache.bytes.get();
        const char *stop = nullptr;
        const bool inside
            = cache.holds(s.identity) && offset >= cache.from && offset < cache.from + cache.size;
        if (inside)
            stop = cache.fields.split(begin + (offset - cache.from), begin + cache.size);
        if (!inside || (stop == begin + cache.size && cache.from + cache.size < s.size())) {
            // A reading in file order takes a long stretch; a row here and there, a few lines.
            const bool inOrder = cache.holds(s.identity) && offset >= cache.nextFrom
                && offset < cache.nextFrom + (qint64(1) << 20);
            const qint64 wanted = inOrder ? (qint64(1) << 18) : 4096;
            qint64 until = std::min(s.size(), offset + wanted);
            s.file->checkUnchanged();
            for (;;) {
                const auto n = size_t(until - offset);
                if (n > cache.capacity) {
                    cache.bytes.reset();
                    cache.capacity = 0;
                    cache.bytes = std::make_unique_for_overwrite<char[]>(n);
                    cache.capacity = n;
                }
                cache.source.reset(); // nothing valid while the bytes are being replaced
                s.file->readAt(offset, cache.bytes.get(), qint64(n));
                begin = cache.bytes.get();
                stop = cache.fields.split(begin, begin + n);
                if (stop < begin + n || until >= s.size()) {
                    cache.from = offset;
                    cache.size = qint64(n);
                    break;
                }
                until = std::min(s.size(), offset + 2 * qint64(n));
            }
            s.file->checkUnchanged(); // the bytes count only if the file did not change meanwhile
            cache.source = s.identity;
        }
        const char *start = begin + (offset - cache.from);
        cache.nextFrom = cache.from + (stop - begin);
        const QByteArrayView line(start, stop - start);
        // The line must still be the one read: its layout and its number.
        if (cache.fields.hasTab() != tab || runningNumber(cache.fields) != int32_t(k) - s.firstRow + 1)
            fileChanged(s.fileName);
        cache.line = line;
        cache.row = int32_t(k);
    }
    // The text is copied out: once it is, the bytes of a very long line need not stay
    // with the thread.
    const struct ShrinkAfterCopy
    {
        LineCache &cache;
        ~ShrinkAfterCopy()
        {
            if (cache.capacity > kLineCacheKeeps)
                cache = LineCache();
        }
    } shrink { cache };
    if (partial && afterNumbers(field))
        return ElementText();
    return ElementText(tab ? tabText(cache.fields, field) : fixedText(cache.line, field));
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
        try {
            if (i == 0)
                elements.WczytajPlik(fileNames.at(i), options);
            else
                elements.DopiszPlik(fileNames.at(i), options);
        } catch (const std::bad_alloc &) {
            throw EOutOfMemory(outOfMemoryMessage(fileNames.at(i)));
        }
    }
}

QString outOfMemoryMessage(const QString &fileName)
{
    return QStringLiteral("Za mało pamięci, aby wczytać plik \"%1\". Zamknij inne programy albo wczytaj "
                          "mniej plików naraz.")
        .arg(QDir::toNativeSeparators(fileName));
}
