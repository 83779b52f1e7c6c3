#pragma once

#include <QString>

// Archives and documents are regular files. A pipe, a device or a socket under such a
// name is refused before it is opened: opening a pipe for reading waits for a writer,
// and reading a device may never end.

// The reason given for a path that is neither a regular file nor a folder.
QString notRegularFileReason();

// Raises ArchiveFileError (`action`, the path, the reason) unless `path`, through its
// links, is a regular file: it is missing, a folder, or something else.
void requireRegularFile(const QString &action, const QString &path);

// Opens a regular file for reading without ever waiting on it; anything else raises
// ArchiveFileError ("Nie można odczytać pliku"). The caller closes the descriptor.
int openRegularFileForReading(const QString &path);

// What writing to `path` reaches: through every symbolic link of its last part, to a
// file that need not exist yet (a link to a disk mounted elsewhere). ELOOP after 40 links.
QString followLinks(const QString &path);
