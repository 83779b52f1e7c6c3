/*
 * Turns a list of saved views into a JSON document and back, and moves that document to and from a
 * file on disk. Writing goes view by view through savedViewItems, so each JSON object holds the
 * same keys as the settings do; reading checks the format tag, the version and the view array
 * first, then rebuilds each view's items and hands them to savedViewFromItems. Every problem is
 * raised as a UserError, through damaged or a local fail lambda, so a caller gets either all the
 * views of a file or none. ExportSavedViews writes through QSaveFile, and ImportSavedViews checks
 * the size before it reads.
 */
#include "base_window/saved_view_file.h"

#include "data/errors.h"
#include "data/file_errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cerrno>

namespace {

const QString kFormat = QStringLiteral("minibrevik-widoki");
const QString kFormatKey = QStringLiteral("format");
const QString kVersionKey = QStringLiteral("wersja");
const QString kViewsKey = QStringLiteral("widoki");
// A file of views is a few kilobytes; anything far larger is not one, and is not read
// whole into memory.
constexpr qint64 kMaximumFileSize = 16 * 1024 * 1024;

// Every fault in a file's content ends here, so all such messages read alike and say that no view
// changed; being noreturn, it lets each caller go on as if the check had passed.
[[noreturn]] void damaged(const QString &fileName, const QString &what)
{
    throw UserError(QStringLiteral("Plik „%1” nie jest poprawnym plikiem widoków: %2. Żaden widok nie został "
                                   "zmieniony.")
                        .arg(QDir::toNativeSeparators(fileName), what));
}

// Callers set errno to 0 just before each open, write or commit, so a nonzero value comes from
// that call and gives the system's wording; otherwise Qt's own error text is used.
QString reason(const QFileDevice &file)
{
    return errno != 0 ? fileErrorReason(errno) : file.errorString();
}

} // namespace

QByteArray SavedViewsJson(const QList<SavedView> &views)
{
    QJsonArray list;
    for (const SavedView &view : views) {
        QJsonObject object;
        const SavedViewItems items = savedViewItems(view);
        for (auto it = items.begin(); it != items.end(); ++it) {
            // Only a QStringList item becomes a JSON array; any other item is written as its
            // toString text.
            if (it->typeId() == QMetaType::QStringList)
                object.insert(it.key(), QJsonArray::fromStringList(it->toStringList()));
            else
                object.insert(it.key(), it->toString());
        }
        list.append(object);
    }
    QJsonObject root;
    root.insert(kFormatKey, kFormat);
    // The version is written so that a reader can tell a later format from this one.
    root.insert(kVersionKey, SavedViewFile::kVersion);
    root.insert(kViewsKey, list);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QList<SavedView> ParseSavedViewsJson(const QByteArray &json, const QString &fileName)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // error.offset is the byte position in `json` where parsing stopped.
    if (error.error != QJsonParseError::NoError)
        damaged(fileName, QStringLiteral("to nie jest tekst JSON (błąd w bajcie %1)").arg(error.offset));
    const QJsonObject root = document.object();
    // A JSON array, or an object of another kind, fails here because it lacks the format tag.
    if (!document.isObject() || root.value(kFormatKey).toString() != kFormat)
        damaged(fileName, QStringLiteral("brak oznaczenia „%1”").arg(kFormat));
    const QJsonValue version = root.value(kVersionKey);
    // A missing version, a text, or a number below 1 (0, for example) is refused; 2 or more is
    // accepted, and its unknown keys are passed over later.
    if (!version.isDouble() || version.toDouble() < 1)
        damaged(fileName, QStringLiteral("brak numeru wersji"));
    if (!root.value(kViewsKey).isArray())
        damaged(fileName, QStringLiteral("brak listy widoków"));

    QList<SavedView> views;
    int number = 0;
    // Counting starts at 1, so the first object is reported as "widok nr 1".
    for (const QJsonValue &entry : root.value(kViewsKey).toArray()) {
        ++number;
        const QString which = QStringLiteral("widok nr %1").arg(number);
        if (!entry.isObject())
            damaged(fileName, which + QStringLiteral(" nie jest obiektem"));
        const QJsonObject object = entry.toObject();
        SavedViewItems items;
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QJsonValue value = it.value();
            if (value.isString()) {
                items.insert(it.key(), value.toString());
            } else if (value.isBool()) {
                // A JSON bool or number becomes the same text the settings would hold; 'g' with 17
                // digits keeps a double exact, so 0.1 becomes "0.10000000000000001".
                items.insert(it.key(), QString::fromLatin1(value.toBool() ? "true" : "false"));
            } else if (value.isDouble()) {
                items.insert(it.key(), QString::number(value.toDouble(), 'g', 17));
            } else if (value.isArray()) {
                QStringList texts;
                for (const QJsonValue &text : value.toArray())
                    texts << (text.isDouble() ? QString::number(text.toDouble(), 'g', 17) : text.toString());
                items.insert(it.key(), texts);
            }
            // Objects and nulls are a newer program's items.
        }
        QString damage;
        const std::optional<SavedView> view = savedViewFromItems(items, damage);
        if (!view) {
            // The message names the view by its trimmed "Nazwa", or by its position when that is
            // blank.
            const QString name = savedViewName(object.value(QStringLiteral("Nazwa")).toString());
            damaged(fileName,
                (name.isEmpty() ? which : QStringLiteral("widok „%1”").arg(name))
                    + QStringLiteral(" jest uszkodzony (%1)").arg(damage));
        }
        // Two views of the same name both pass here; SavedViewList::importViews meets the second
        // one as a clash.
        views << *view;
    }
    return views;
}

void ExportSavedViews(const QString &path, const QList<SavedView> &views)
{
    const auto fail = [&path](const QString &why) {
        throw UserError(QStringLiteral("Nie można zapisać pliku widoków „%1”: %2.")
                            .arg(QDir::toNativeSeparators(path), why));
    };
    const QFileInfo info(path);
    // Checked first so a missing folder gets its own sentence instead of the open call's error.
    if (!info.absoluteDir().exists())
        fail(QStringLiteral("folder pliku nie istnieje"));
    // QSaveFile writes to a temporary file; the old file at `path` is replaced only by commit.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        fail(reason(file));
    const QByteArray json = SavedViewsJson(views);
    errno = 0;
    // On a short write, cancelWriting drops the temporary file, so the old file stays as it was.
    if (file.write(json) != json.size()) {
        const QString why = reason(file);
        file.cancelWriting();
        fail(why);
    }
    errno = 0;
    if (!file.commit())
        fail(reason(file));
}

QList<SavedView> ImportSavedViews(const QString &path)
{
    const auto fail = [&path](const QString &why) {
        throw UserError(QStringLiteral("Nie można odczytać pliku widoków „%1”: %2.")
                            .arg(QDir::toNativeSeparators(path), why));
    };
    const QFileInfo info(path);
    if (!info.exists())
        fail(QStringLiteral("plik nie istnieje"));
    // A pipe or a device would keep the reader waiting, or never end.
    if (!info.isFile())
        fail(QStringLiteral("to nie jest zwykły plik"));
    // A file over the limit is refused before it is opened, and is reported as not a file of
    // views.
    if (info.size() > kMaximumFileSize)
        damaged(path, QStringLiteral("plik jest za duży (%1 bajtów)").arg(info.size()));
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        fail(reason(file));
    // At most one byte over the limit is read, so a file that grew after the size check still
    // cannot fill memory.
    const QByteArray bytes = file.read(kMaximumFileSize + 1);
    // read returns what it got even on failure, so the error is checked through error().
    if (file.error() != QFileDevice::NoError)
        fail(reason(file));
    return ParseSavedViewsJson(bytes, path);
}
