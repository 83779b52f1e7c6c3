#pragma once

#include "tools/docprog/doc_kind.h"
#include "tools/docprog/doc_positions.h"

#include <QWidget>

#include <vector>

class QLabel;
class QProgressBar;

// The document program's one window, titled exactly with its kind: the list of
// document positions (embedded) or the progress of an export.
class DocWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocWindow)

public:
    static DocWindow *forList(DocumentKind kind, const std::vector<DocPosition> &positions);
    static DocWindow *forExport(DocumentKind kind, const QString &fileName);

    // Shows the window out of sight (on another desktop), where the shell finds it by its
    // title but the user does not see it: it comes into sight on its first placement, so
    // that it appears where the shell docks it, or after `fallbackMs` when no placement
    // comes. Where the desktop has no such place it is shown at once.
    void showAwaitingPlacement(int fallbackMs);
    bool isAwaitingPlacement() const { return m_awaitingPlacement; }
    // Moves and sizes the window so that its outer rectangle, frame included, is `outer`.
    void placeOuter(const QRect &outer);
    void setExportProgress(int written, int total);

private:
    explicit DocWindow(DocumentKind kind);
    void showPlaced();

    QProgressBar *m_progress = nullptr;
    bool m_awaitingPlacement = false;
};
