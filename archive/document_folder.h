#pragma once

#include <QString>

// The application folder as the archive commands use it: one command at a time, the
// leftovers of a command that was killed, and whether a document can be replaced.

// Holds the folder for one archive command, of this process or another (the shell and
// minibrevik-archiwum alike): a lock on the folder itself, released when destroyed and by
// the system when the process ends, however it ends.
class DocumentFolderLock final
{
public:
    // Tries to take the lock without waiting.
    explicit DocumentFolderLock(const QString &folder);
    ~DocumentFolderLock();
    DocumentFolderLock(const DocumentFolderLock &) = delete;
    DocumentFolderLock &operator=(const DocumentFolderLock &) = delete;

    // Another command holds the folder.
    bool busy() const { return m_busy; }
    // This one holds it (false also where the file system keeps no such locks).
    bool held() const { return m_fd >= 0 && !m_busy; }

private:
    int m_fd = -1;
    bool m_busy = false;
};

// Removes what an archive command that was killed left behind: the temporary copies of
// documents in the application folder (".pz.tbl.XXXXXX") and of archives in its archive
// folder (".name.rga.XXXXXX"). Only names this program makes, only regular files of this
// user last changed before the call, and only while no archive command holds the folder.
// Returns how many files were removed. Called where the shell and minibrevik-archiwum start.
int RemoveArchiveLeftovers(const QString &appDir);

// Why a document cannot be replaced or deleted where it stands (it is a folder, a pipe,
// or protected against change), or an empty text when it can; a missing one can.
QString documentReplacementProblem(const QString &path);
// Why files in the folder cannot be made, renamed or deleted, or an empty text.
QString folderChangeProblem(const QString &folder);
