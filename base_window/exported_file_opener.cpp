#include "base_window/exported_file_opener.h"

#include "widgets/command_guard.h"
#include "widgets/pol_dialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

namespace {

void tellWhereSaved(const QString &path)
{
    RunGuarded([&path] {
        PolInfoBox(QStringLiteral("Tabela została zapisana w pliku:\r\n%1\r\n\r\n"
                                  "Nie znaleziono programu, który otworzyłby ten plik.")
                       .arg(QDir::toNativeSeparators(path)));
    });
}

} // namespace

void OpenExportedFile(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The desktop's opener says by its exit code whether a program took the file;
    // QDesktopServices only says whether the opener started.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(absolute)))
            tellWhereSaved(absolute);
        return;
    }
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({ absolute });
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
        [process, absolute](int exitCode, QProcess::ExitStatus status) {
            process->deleteLater();
            if (status != QProcess::NormalExit || exitCode != 0)
                tellWhereSaved(absolute);
        });
    QObject::connect(
        process, &QProcess::errorOccurred, process, [process, absolute](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            process->deleteLater();
            tellWhereSaved(absolute);
        });
    // Some openers wait for the program they started; at the end of the session the
    // program stays open and nothing more is said about it.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, process, [process] {
        process->disconnect();
        process->kill();
        process->waitForFinished(1000);
    });
    process->start();
}
