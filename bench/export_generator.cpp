/*
 * Builds repeatable synthetic warehouse export files in the windows-1250 code page, driven by one
 * seeded Mersenne Twister. writeExport produces a title line and then one CRLF-ended row per
 * position, either as fixed columns or as tab-separated fields, and hands the text to a sink in
 * chunks of about 16 MiB. generateExport gathers those chunks into one byte array.
 * cachedExportFile streams them into a file in the temporary folder whose name encodes the
 * arguments, and reuses that file once it exists. Every text goes through cp1250::fromUnicode, so
 * Polish letters become single bytes.
 */
#include "bench/export_generator.h"

#include "data/codepage.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <array>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

namespace {

// Every list holds Polish letters, so the encoded rows contain bytes above ASCII.
const std::array<const char *, 12> kSites = { "Most na Wiśle", "Osiedle Słoneczne", "Szkoła w Łomży",
    "Hala Żerań", "Droga S7 odc. 3", "Przedszkole Źródło", "Biurowiec Ćwiartka", "Wiadukt Łódź",
    "Kościół św. Józefa", "Blok 12 Gdańsk", "Remont ratusza", "Magazyn Ełk" };
const std::array<const char *, 8> kSuppliers
    = { "Hurtownia Budmat Łódź", "Skład Żelazny Kraków", "Cementownia Górażdże", "PHU Świątek i syn",
          "Castorama Poznań", "Tartak Dębowy", "Stalmet Zabrze", "Farby Śnieżka" };
const std::array<const char *, 10> kTakers
    = { "Jan Kowalski", "Zofia Wiśniewska", "Łukasz Żak", "Małgorzata Dąbrowska", "Piotr Ślusarczyk",
          "Ewa Kołodziej", "Grzegorz Żółtowski", "Anna Nowak", "Józef Bąk", "Katarzyna Wójcik" };
const std::array<const char *, 16> kMaterialWords
    = { "Cement", "Piasek", "Pręt żebrowany", "Cegła", "Klej", "Folia", "Deska sosnowa", "Gwoździe", "Farba",
          "Blacha", "Rura PCV", "Kabel YDY", "Wełna mineralna", "Pustak", "Żwir", "Łata" };
const std::array<const char *, 6> kUnits = { "kg", "t", "szt", "m2", "m3", "mb" };
const std::array<const char *, 3> kKinds = { "PZ", "RW", "ZW" };

// Goes through QString to cp1250::fromUnicode, so a character outside the code page comes out as
// that function's substitute byte.
std::string utf8ToCp1250(const std::string &utf8)
{
    const QByteArray b = cp1250::fromUnicode(QString::fromStdString(utf8));
    return std::string(b.constData(), size_t(b.size()));
}

// Writes text into the 1-based span [column, column + width - 1], cut to width. Right-aligned text
// is shifted by the unused width: "12" in width 6 gets pad 4. The line must already reach the
// span's end; the 232-byte fixed line ends exactly where its last field (208 + 25 - 1) does.
void put(std::string &line, int column, const std::string &text, int width, bool right = false)
{
    const std::string t = text.substr(0, size_t(width));
    const size_t pad = right ? size_t(width) - t.size() : 0;
    for (size_t i = 0; i < t.size(); ++i)
        line[size_t(column - 1) + pad + i] = t[i];
}

// Forty bytes: "Pręt fi ", the position's six digits, then the same tail for all.
std::string lookAlikeName(int lp)
{
    // The modulo keeps six digits, so position 1,000,001 repeats the digits of position 1.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06d", lp % 1'000'000);
    std::string name = utf8ToCp1250("Pręt fi ") + digits + " gatunek B500SP, długość 12 m";
    // Pads with spaces or cuts to exactly 40 bytes, the width of the name field in the fixed
    // layout.
    name.resize(40, ' ');
    return name;
}

} // namespace

void writeExport(int positions, ExportLayout layout, unsigned seed, ExportNames names,
    const std::function<void(const std::string &)> &sink)
{
    // All draws come from this engine in a fixed order, so one seed gives the same rows. Adding,
    // removing or reordering a draw changes every later row.
    std::mt19937 rng(seed);
    auto pick = [&](const auto &list) { return std::string(list[rng() % list.size()]); };
    // Document dates fall within the 365 days starting here.
    const QDate start(2003, 1, 1);
    std::string out = utf8ToCp1250("Zestawienie dokumentów - dane syntetyczne\r\n\r\n");
    constexpr size_t kFlushBytes = 16 * 1024 * 1024;
    // The extra 4096 bytes let the row that crosses the threshold be appended without a
    // reallocation.
    out.reserve(kFlushBytes + 4096);
    char num[64];
    for (int lp = 1; lp <= positions; ++lp) {
        const std::string kind = kKinds[size_t(rng() % 3)];
        // The material number (0 to 1999) alone fixes the name, index, unit and price. Material
        // 1000 gives "Farba typ 1000", M-11000, "m3" (1000 % 6 = 4) and 0.5 + 3 * 1.37 = 4.61.
        const int material = int(rng() % 2000);
        const std::string name = names == ExportNames::LookAlike
            ? lookAlikeName(lp)
            : utf8ToCp1250(
                std::string(kMaterialWords[size_t(material % 16)]) + " typ " + std::to_string(material));
        const std::string index = "M-" + std::to_string(10000 + material);
        const std::string unit = kUnits[size_t(material % 6)];
        const double price = 0.5 + (material % 997) * 1.37;
        // Quantities run from 0.000 to 99.999 in steps of 0.001.
        const double quantity = double(rng() % 100000) / 1000.0;
        const double value = price * quantity;
        // About one row in 50 has an empty date.
        const bool undated = rng() % 50 == 0;
        const std::string date
            = undated ? "" : start.addDays(int(rng() % 365)).toString(u"yyyy-MM-dd").toStdString();
        // Only PZ rows draw an external date and invoice number. Other kinds draw a site as
        // counterparty and a taker instead, so the number of draws per row depends on the kind.
        const std::string extDate
            = kind == "PZ" ? start.addDays(int(rng() % 365)).toString(u"yyyy-MM-dd").toStdString() : "";
        const std::string supplier = utf8ToCp1250(kind == "PZ" ? pick(kSuppliers) : pick(kSites));
        const std::string taker = kind == "PZ" ? "" : utf8ToCp1250(pick(kTakers));
        const std::string extDoc = kind == "PZ" ? "FV/" + std::to_string(rng() % 5000) + "/2003" : "";
        // Drawn for every row even though the fixed layout never writes it, so both layouts
        // consume the same draws and carry the same data.
        const std::string site = utf8ToCp1250(pick(kSites));
        const std::string docNo = std::to_string(rng() % 3000 + 1);
        const std::string pos = std::to_string(rng() % 30 + 1);

        if (layout == ExportLayout::FixedColumns) {
            // Starts as 232 spaces. Gaps between fields, such as columns 44 to 51, stay blank.
            std::string line(232, ' ');
            put(line, 1, std::to_string(lp), 6, true);
            put(line, 8, "budowa", 9);
            put(line, 18, kind, 3);
            put(line, 22, docNo, 7, true);
            put(line, 30, pos, 3, true);
            put(line, 34, date, 10);
            put(line, 52, index, 14);
            put(line, 67, name, 40);
            put(line, 108, unit, 3);
            std::snprintf(num, sizeof num, "%.2f", price);
            put(line, 112, num, 10, true);
            std::snprintf(num, sizeof num, "%.3f", quantity);
            put(line, 123, num, 11, true);
            std::snprintf(num, sizeof num, "%.2f", value);
            put(line, 135, num, 14, true);
            put(line, 150, supplier, 25);
            put(line, 176, extDoc, 20);
            put(line, 197, extDate, 10);
            put(line, 208, taker, 25);
            out += line;
        } else {
            // Three empty fields follow the date.
            out += std::to_string(lp) + "\tbudowa\t" + kind + '\t' + docNo + '\t' + pos + '\t' + date
                + "\t\t\t" + index + '\t' + name + '\t' + unit + '\t';
            // The largest price is 0.5 + 996 * 1.37 = 1365.02, so the three numbers fit the
            // 64-byte buffer.
            std::snprintf(num, sizeof num, "%.2f\t%.3f\t%.2f\t", price, quantity, value);
            out += num;
            out += supplier + '\t' + extDoc + '\t' + extDate + '\t' + taker + '\t' + site;
        }
        out += "\r\n";
        if (out.size() >= kFlushBytes) {
            sink(out);
            out.clear();
        }
    }
    // Sends the rest, which is empty if the last row just triggered a flush.
    sink(out);
}

QByteArray generateExport(int positions, ExportLayout layout, unsigned seed, ExportNames names)
{
    QByteArray all;
    writeExport(positions, layout, seed, names,
        [&](const std::string &bytes) { all.append(bytes.data(), qsizetype(bytes.size())); });
    return all;
}

QString cachedExportFile(int positions, ExportLayout layout, ExportNames names, unsigned seed)
{
    // For example, 1,000,000 tab-separated repeating positions with seed 1 give
    // "minibrevik-bench-v1-1000000-tab.txt". Seed 7 with fixed look-alike names gives
    // "...-1000000-fixed-lookalike-s7.txt".
    const QString path = QDir::temp().filePath(
        QStringLiteral("minibrevik-bench-v1-%1-%2%3%4.txt")
            .arg(positions)
            .arg(layout == ExportLayout::FixedColumns ? QStringLiteral("fixed") : QStringLiteral("tab"))
            .arg(names == ExportNames::LookAlike ? QStringLiteral("-lookalike") : QString())
            .arg(seed == 1 ? QString() : QStringLiteral("-s%1").arg(seed)));
    // An existing file is returned as is; its contents are not checked.
    if (QFile::exists(path))
        return path;
    // Written in pieces: the 10 M file would not fit in memory twice.
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the path only on commit, so a run that
    // stops midway leaves nothing under the path.
    if (f.open(QIODevice::WriteOnly)) {
        writeExport(positions, layout, seed, names,
            [&](const std::string &bytes) { f.write(bytes.data(), qint64(bytes.size())); });
        f.commit();
    }
    return path;
}
