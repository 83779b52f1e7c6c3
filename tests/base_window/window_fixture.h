#pragma once

// Export files written for the window tests, and the window opened on them as the
// shell opens it.

#include "base_window/form_wybor_budowy.h"
#include "common/qt_print.h"
#include "data/codepage.h"
#include "data/elementy.h"
#include "grid/sort_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>

struct Line
{
    const char *site;
    const char *kind;
    const char *name;
    const char *supplier;
    const char *date;
    const char *extDate;
    const char *price;
    const char *quantity;
    const char *value;
    const char *unit = "szt";
};

// Writes a tab-separated export file of the given positions.
inline QString writeExport(const QTemporaryDir &dir, const QString &name, const QList<Line> &lines)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("Zestawienie\r\n");
    int lp = 0;
    for (const Line &l : lines) {
        ++lp;
        const QString text
            = QStringLiteral(
                "%1\tcel\t%2\t%3\t1\t%4\t\t\tIX-%3\t%5\t%6\t%7\t%8\t%9\t%10\tFV/%3\t%11\tJan\t%12\r\n")
                  .arg(lp)
                  .arg(QString::fromUtf8(l.kind))
                  .arg(lp)
                  .arg(QString::fromUtf8(l.date), QString::fromUtf8(l.name), QString::fromUtf8(l.unit),
                      QString::fromUtf8(l.price), QString::fromUtf8(l.quantity), QString::fromUtf8(l.value),
                      QString::fromUtf8(l.supplier), QString::fromUtf8(l.extDate), QString::fromUtf8(l.site));
        f.write(cp1250::fromUnicode(text));
    }
    return path;
}

inline const QList<Line> kTwoSites = {
    { "Most", "PZ", "Cegła pełna", "Hurtownia Łódź", "2003-03-01", "2003-02-27", "1.20", "100", "120.00" },
    { "Droga", "RW", "Cement", "Skład", "2003-03-31", "", "400.00", "2", "800.00", "t" },
    { "Most", "ZW", "Żółć farba", "Hurtownia", "", "", "10.00", "1", "10.00" },
    { "Droga", "PZ", "Piasek", "Skład", "2003-04-02", "2003-04-01", "50.00", "3", "150.00", "t" },
};

// Two sites, three kinds, two units, two suppliers: for the summaries and value filters.
inline const QList<Line> kFivePositions = {
    { "Most", "PZ", "Cegła pełna", "Hurtownia Łódź", "2003-03-01", "2003-02-27", "1.20", "100", "120.00" },
    { "Droga", "RW", "Cement", "Skład", "2003-03-31", "", "400.00", "2", "800.00", "t" },
    { "Most", "ZW", "Cegła pełna", "Hurtownia", "2003-04-03", "", "1.20", "10", "12.00" },
    { "Droga", "RW", "Cement", "Skład", "2003-04-02", "2003-04-01", "400.00", "1.5", "600.00", "t" },
    { "Most", "RW", "Cement", "Skład", "2003-04-02", "2003-04-01", "400.00", "1", "400.00", "t" },
};

// What a save dialog opened soon after this call offers, and the file name it shows once
// the next file type is chosen with the keyboard; the dialog is then cancelled.
struct SaveDialogSeen
{
    QStringList filters;
    QString selectedFilter;
    QString name;
    QString nameAfterNextType;
};
inline void seeSaveDialogSoon(SaveDialogSeen &seen)
{
    QTimer::singleShot(100, [&seen] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(top);
            if (!dialog || !dialog->isVisible())
                continue;
            seen.filters = dialog->nameFilters();
            seen.selectedFilter = dialog->selectedNameFilter();
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (name)
                seen.name = name->text();
            if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))) {
                types->setFocus();
                QTest::keyClick(types, Qt::Key_Down);
            }
            if (name)
                seen.nameAfterNextType = name->text();
            dialog->reject();
        }
    });
}

// The base window opened as the shell opens it, not shown modally.
class WindowTest : public ::testing::Test
{
protected:
    TFormWyborBudowy &open(const QList<Line> &lines)
    {
        const QString path = writeExport(m_dir, QStringLiteral("baza_materialow.pz"), lines);
        m_window = std::make_unique<TFormWyborBudowy>(m_elements, QStringList { path });
        m_window->model().setDecimalPoint(QLatin1Char(','));
        m_window->open(QRect(0, 0, 900, 600));
        m_window->show();
        return *m_window;
    }

    // The "ID" cells of the data rows, top to bottom.
    QStringList ids() const
    {
        QStringList out;
        TSortGrid &g = m_window->grid();
        for (int row = 1; row < g.RowCount() - 1; ++row)
            out << g.CellsAbs(0, row);
        return out;
    }

    // The "ID" texts of the given element numbers: lps({ 2, 4 }) is { "2.", "4." }.
    static QStringList lps(std::initializer_list<int> numbers)
    {
        QStringList out;
        for (const int n : numbers)
            out << QStringLiteral("%1.").arg(n);
        return out;
    }

    // Keyboard focus needs the window to be the active one.
    void activate()
    {
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    QTemporaryDir m_dir;
    TElementy m_elements;
    std::unique_ptr<TFormWyborBudowy> m_window;
};
