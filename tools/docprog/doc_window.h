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

    // Moves and sizes the window so that its outer rectangle, frame included, is `outer`.
    void placeOuter(const QRect &outer);
    void setExportProgress(int written, int total);

private:
    explicit DocWindow(DocumentKind kind);

    QProgressBar *m_progress = nullptr;
};
