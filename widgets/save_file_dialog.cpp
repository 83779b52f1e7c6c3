/*
 * Runs a save dialog whose default suffix follows the chosen name filter and, when the filter
 * changes, swaps the typed name's extension; nameFilterSuffix pulls the extension out of each
 * filter.
 */
#include "widgets/save_file_dialog.h"

#include <QFileDialog>
#include <QLineEdit>

QString nameFilterSuffix(const QString &filter)
{
    // Example: "obraz PNG (*.png)" gives "png"; "(*.*)" gives "*", turned into empty so no suffix
    // is forced; a filter without "(*." also gives empty.
    const QString suffix = filter.section(QStringLiteral("(*."), 1).section(QLatin1Char(')'), 0, 0);
    return suffix == QLatin1String("*") ? QString() : suffix;
}

QString askSaveFileName(
    QWidget *parent, const QString &title, const QString &suggested, const QStringList &nameFilters)
{
    QFileDialog dialog(parent, title, suggested);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(nameFilterSuffix(nameFilters.value(0)));
    dialog.setNameFilters(nameFilters);
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog, [&dialog, nameFilters](const QString &filter) {
            const QString suffix = nameFilterSuffix(filter);
            if (suffix.isEmpty())
                return;
            dialog.setDefaultSuffix(suffix);
            // When the dialog has no child of that name, only the default suffix changes.
            auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name)
                return;
            QString text = name->text();
            for (const QString &known : nameFilters) {
                const QString ending = QLatin1Char('.') + nameFilterSuffix(known);
                // Only an ending of an offered format is cut, so with .png and .slk offered "a.v2"
                // becomes "a.v2.png"; a filter without suffix yields a bare dot and is skipped by
                // the size check.
                if (ending.size() > 1 && text.endsWith(ending, Qt::CaseInsensitive)) {
                    text.chop(ending.size());
                    break;
                }
            }
            if (!text.isEmpty())
                name->setText(text + QLatin1Char('.') + suffix);
        });
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}
