/*
 * Loads one kind's five tab-separated tables and joins them into flat document positions.
 * parseTable splits raw bytes into numbered rows; TableReader opens one file, keeps its rows and
 * filters them by field count, appending each rejected line to the shared warnings list as
 * "file:line: reason". loadDocuments reads the source and destination name tables first, then
 * materials, then documents, and finally positions grouped by document number, so every lookup
 * table exists before the rows that refer to it. Positions come out in document file order.
 */
#include "tools/docprog/doc_positions.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct Document
{
    QString numer;
    QDate data;
    QString skad;
    QString dlaKogo;
    QString osoba;
    QString nrDokZewn;
    QDate dataDokZewn;
    QString przeznaczenie;
};

struct Material
{
    QString nazwa;
    QString jm;
    double cena = 0;
};

class TableReader final
{
public:
    // A file that cannot be opened leaves m_rows empty, so a missing table reads as no rows and
    // produces no warning.
    TableReader(const QString &folder, const QString &fileName, QStringList &warnings)
        : m_fileName(fileName)
        , m_warnings(warnings)
    {
        QFile file(QDir(folder).filePath(fileName));
        if (file.open(QIODevice::ReadOnly))
            m_rows = parseTable(file.readAll());
    }

    // Rows with at least `fields` fields; shorter ones are reported and dropped.
    std::vector<TableRow> rows(int fields) const
    {
        std::vector<TableRow> result;
        for (const TableRow &row : m_rows) {
            if (row.fields.size() >= fields)
                result.push_back(row);
            else
                warn(row, u"za mało pól (%1 zamiast %2)"_s.arg(row.fields.size()).arg(fields));
        }
        return result;
    }

    void warn(const TableRow &row, const QString &why) const
    {
        m_warnings.append(u"%1:%2: %3"_s.arg(m_fileName).arg(row.line).arg(why));
    }

private:
    QString m_fileName;
    // A reference to the caller's list, so a reader must not outlive the LoadedDocuments whose
    // warnings it fills.
    QStringList &m_warnings;
    std::vector<TableRow> m_rows;
};

// Rejects text that does not parse as a number and any non-finite result.
std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Only the ISO yyyy-MM-dd form is accepted; empty or malformed text gives nullopt.
std::optional<QDate> date(const QString &text)
{
    const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// Maps the code in the first field to the name in the second; a repeated code keeps the later
// row's name, because insert replaces.
QHash<QString, QString> names(const TableReader &reader)
{
    QHash<QString, QString> result;
    for (const TableRow &row : reader.rows(2))
        result.insert(row.fields[0].trimmed(), row.fields[1].trimmed());
    return result;
}

// Example: 12.345 becomes 1234.5, rounds to 1235 and gives 12.35; halves round away from zero.
double roundToCents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

} // namespace

std::vector<TableRow> parseTable(const QByteArray &content)
{
    std::vector<TableRow> rows;
    // The line number is the index plus one, counted before blank and comment lines are skipped,
    // so warnings point at the real file line.
    const QList<QByteArray> lines = content.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        // Strips the CR of CR LF files so the last field does not carry it.
        if (line.endsWith('\r'))
            line.chop(1);
        // The '#' test is on the untrimmed line, so a '#' after leading spaces still makes a data
        // row.
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        rows.push_back({ int(i + 1), QString::fromUtf8(line).split(u'\t') });
    }
    return rows;
}

LoadedDocuments loadDocuments(const QString &folder, DocumentKind kind)
{
    LoadedDocuments result;
    const DataFileNames files = dataFileNames(kind);

    const QHash<QString, QString> sources = names(TableReader(folder, files.sources, result.warnings));
    const QHash<QString, QString> destinations
        = names(TableReader(folder, files.destinations, result.warnings));

    QHash<QString, Material> materials;
    const TableReader materialReader(folder, files.materials, result.warnings);
    for (const TableRow &row : materialReader.rows(4)) {
        const auto cena = number(row.fields[3]);
        if (!cena) {
            materialReader.warn(row, u"cena nie jest liczbą"_s);
            continue;
        }
        materials.insert(
            row.fields[0].trimmed(), { row.fields[1].trimmed(), row.fields[2].trimmed(), *cena });
    }

    std::vector<Document> documents;
    const TableReader documentReader(folder, files.documents, result.warnings);
    for (const TableRow &row : documentReader.rows(8)) {
        const auto data = date(row.fields[1]);
        const QString external = row.fields[6].trimmed();
        // An empty external date is allowed and stored as a null QDate; a non-empty one must
        // parse, otherwise the whole document row is dropped.
        const auto dataZewn = external.isEmpty() ? std::optional<QDate>(QDate()) : date(external);
        if (!data || !dataZewn) {
            documentReader.warn(row, u"zła data"_s);
            continue;
        }
        const QString skad = row.fields[2].trimmed();
        const QString dlaKogo = row.fields[3].trimmed();
        // An unknown code is only warned about: the document is kept, and value() gives an empty
        // name for it.
        if (!skad.isEmpty() && !sources.contains(skad))
            documentReader.warn(row, u"nieznane \"skąd\" %1"_s.arg(skad));
        if (!dlaKogo.isEmpty() && !destinations.contains(dlaKogo))
            documentReader.warn(row, u"nieznane \"dla kogo\" %1"_s.arg(dlaKogo));
        documents.push_back(
            { row.fields[0].trimmed(), *data, sources.value(skad), destinations.value(dlaKogo),
                row.fields[4].trimmed(), row.fields[5].trimmed(), *dataZewn, row.fields[7].trimmed() });
    }

    // Grouping by number lets each document take its rows. take() removes them, so a second
    // document with the same number gets none, and only orphaned rows remain for the final warning
    // pass.
    QHash<QString, std::vector<TableRow>> positionsOf;
    const TableReader positionReader(folder, files.positions, result.warnings);
    for (const TableRow &row : positionReader.rows(4))
        positionsOf[row.fields[0].trimmed()].push_back(row);

    for (const Document &doc : documents) {
        for (const TableRow &row : positionsOf.take(doc.numer)) {
            const QString indeks = row.fields[2].trimmed();
            const auto material = materials.constFind(indeks);
            const auto ilosc = number(row.fields[3]);
            // rows(4) guarantees only four fields, so the price is optional. An empty price falls
            // back to the material's price, but only when the index is known.
            const QString priceText = row.fields.size() > 4 ? row.fields[4].trimmed() : QString();
            const auto cena = priceText.isEmpty() && material != materials.cend()
                ? std::optional<double>(material->cena)
                : number(priceText);
            // The index is checked before the numbers, so a row with both problems reports only
            // the unknown index.
            if (material == materials.cend()) {
                positionReader.warn(row, u"nieznany indeks %1"_s.arg(indeks));
                continue;
            }
            if (!ilosc || !cena) {
                positionReader.warn(row, u"ilość lub cena nie jest liczbą"_s);
                continue;
            }
            DocPosition p;
            p.przeznaczenie = doc.przeznaczenie;
            p.nrDokumentu = doc.numer;
            p.pozycja = row.fields[1].trimmed();
            p.dataDokumentu = doc.data;
            p.indeks = indeks;
            p.nazwa = material->nazwa;
            p.jm = material->jm;
            p.cena = *cena;
            p.ilosc = *ilosc;
            // Example: price 2.50 times quantity 3.333 is 8.3325, stored as 8.33.
            p.wartosc = roundToCents(*cena * *ilosc);
            p.dostawcaOdbiorca = doc.skad;
            p.nrDokZewn = doc.nrDokZewn;
            p.dataDokZewn = doc.dataDokZewn;
            p.pobralZwrocil = doc.osoba;
            p.budowa = doc.dlaKogo;
            result.positions.push_back(std::move(p));
        }
    }
    // Positions of documents that are not in the document file.
    for (auto it = positionsOf.cbegin(); it != positionsOf.cend(); ++it) {
        for (const TableRow &row : it.value())
            positionReader.warn(row, u"brak dokumentu %1"_s.arg(it.key()));
    }
    return result;
}
