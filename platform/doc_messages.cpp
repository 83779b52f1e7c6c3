/*
 * Maps each DocumentKind to the strings of the shell's protocol. The program name and the export
 * file name both derive from the lowercased title, so the three names cannot drift apart.
 */
#include "platform/doc_messages.h"

using namespace Qt::StringLiterals;

QString documentTitle(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::PZ:
        return u"PZ"_s;
    case DocumentKind::RW:
        return u"RW"_s;
    case DocumentKind::ZW:
        return u"ZW"_s;
    }
    Q_UNREACHABLE();
    return {};
}

QString documentProgram(DocumentKind kind)
{
#ifdef Q_OS_WIN
    return documentTitle(kind).toLower() + u".exe"_s;
#else
    return documentTitle(kind).toLower();
#endif
}

QString exportFileName(DocumentKind kind)
{
    return u"baza_materialow."_s + documentTitle(kind).toLower();
}

QString embeddedArgument()
{
    return u"embedded"_s;
}

QString exportArgument()
{
    return u"export"_s;
}
