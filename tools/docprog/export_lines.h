#pragma once

#include "tools/docprog/doc_kind.h"
#include "tools/docprog/doc_positions.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The export file is Windows-1250 text with CR LF line ends: a title line, then one
// tab-separated line of 19 fields per document position, numbered from 1.
QString exportTitleLine(DocumentKind kind, const QDateTime &when);
QString exportLine(int lp, DocumentKind kind, const DocPosition &position);
QByteArray encodeExportLine(const QString &line);
