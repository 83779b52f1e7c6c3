#pragma once

#include "tools/docprog/doc_kind.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// One position of one document, with everything the export line carries.
struct DocPosition
{
    QString przeznaczenie;
    QString nrDokumentu;
    QString pozycja;
    QDate dataDokumentu;
    QString indeks;
    QString nazwa;
    QString jm;
    double cena = 0;
    double ilosc = 0;
    double wartosc = 0;
    QString dostawcaOdbiorca;
    QString nrDokZewn;
    QDate dataDokZewn; // null when the document has no external one
    QString pobralZwrocil;
    QString budowa;
};

struct LoadedDocuments
{
    std::vector<DocPosition> positions; // documents in file order, each with its positions in order
    QStringList warnings; // lines that could not be used, as "file:line: why"
};

// Reads the kind's five data files from `folder`. Missing files are an empty set of
// documents; lines that cannot be used are skipped and reported in `warnings`.
LoadedDocuments loadDocuments(const QString &folder, DocumentKind kind);

// The rows of one data file: UTF-8 text, fields separated by TAB; empty lines and lines
// starting with '#' are not rows. Each row keeps its 1-based line number first.
struct TableRow
{
    int line = 0;
    QStringList fields;
};
std::vector<TableRow> parseTable(const QByteArray &content);
