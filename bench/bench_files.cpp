// Prints the path of a cached synthetic export file, writing it first when it is not
// there yet: bench_files POSITIONS fixed|tab[-lookalike] [SEED]. Used by compare.sh.
#include "bench/export_generator.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = args.size() >= 3;
    const int positions = ok ? args.at(1).toInt(&ok) : 0;
    QString layout = args.value(2);
    const bool lookAlike = layout.endsWith(QStringLiteral("-lookalike"));
    layout.remove(QStringLiteral("-lookalike"));
    const bool tab = layout == QStringLiteral("tab");
    ok = ok && positions > 0 && (tab || layout == QStringLiteral("fixed"));
    const unsigned seed = args.size() > 3 ? args.at(3).toUInt(&ok) : 1;
    if (!ok || seed == 0) {
        std::fprintf(stderr, "bench_files POSITIONS fixed|tab[-lookalike] [SEED]\n");
        return 2;
    }
    const QString path
        = cachedExportFile(positions, tab ? ExportLayout::TabSeparated : ExportLayout::FixedColumns,
            lookAlike ? ExportNames::LookAlike : ExportNames::Repeating, seed);
    std::printf("%s\n", qPrintable(path));
    return 0;
}
