// Shows one of the program's smaller windows alone, to look at it by eye on a scaled
// screen or with another font (not run by CTest): the column dialog over a table of the
// material base's columns, the archive progress window half way, the about box narrow or
// widened.
//
// Usage: window_gallery columns|progress|about|about-wide [--font-size POINTS]
#include "base_window/column_dialog.h"
#include "grid/sort_grid.h"
#include "shell/about_box.h"
#include "shell/progress_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"mini Brevik"_s);
    QStringList args = QApplication::arguments().mid(1);
    const qsizetype fontAt = args.indexOf(u"--font-size"_s);
    if (fontAt >= 0 && fontAt + 1 < args.size()) {
        QFont font = QApplication::font();
        font.setPointSizeF(args[fontAt + 1].toDouble());
        QApplication::setFont(font);
        args.remove(fontAt, 2);
    }
    const QString which = args.value(0);

    TSortGrid grid;
    const QStringList titles { u"ID"_s, u"Budowa"_s, u"Przezn."_s, u"Indeks"_s, u"Dok."_s, u"D.Nr"_s,
        u"D.Poz"_s, u"Nr d.zewn."_s, u"Data d.zewn."_s, u"Data dok."_s, u"Nazwa"_s, u"Jm"_s,
        u"Dostaw./Odbior."_s, u"Pobrał/Zwrócił"_s, u"Ilość"_s, u"Cena"_s, u"Wartość"_s, u"-Wartość"_s };
    grid.SetAbsColCount(int(titles.size()));
    for (int c = 0; c < titles.size(); ++c)
        grid.SetCellsAbs(c, 0, titles[c]);

    std::unique_ptr<QWidget> window;
    if (which == u"columns"_s) {
        window = std::make_unique<TFormWidocznoscKolumn>(grid);
    } else if (which == u"progress"_s) {
        auto progress = std::make_unique<TProgressForm>(nullptr, [] {});
        progress->setLabel(u"Archiwizacja: dane_pz.tbl"_s);
        progress->setMaximum(100);
        progress->setPosition(50);
        progress->showWindow();
        window = std::move(progress);
    } else if (which == u"about"_s || which == u"about-wide"_s) {
        window = std::make_unique<TAboutBox>();
    } else {
        std::fprintf(
            stderr, "usage: window_gallery columns|progress|about|about-wide [--font-size POINTS]\n");
        return 2;
    }
    window->show();
    if (which == u"about-wide"_s)
        window->findChild<QAbstractButton *>(u"SpeedButton1"_s)->click();
    return QApplication::exec();
}
