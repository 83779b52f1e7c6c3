#pragma once

#include "base_window/saved_view.h"

#include <QList>
#include <QString>

#include <functional>

// The saved views in the order they were saved, with the rules of their names: kept
// trimmed, never empty, and unique regardless of letter case.
class SavedViewList final
{
public:
    SavedViewList() = default;
    explicit SavedViewList(QList<SavedView> views);

    const QList<SavedView> &views() const { return m_views; }
    QStringList names() const;
    int count() const { return int(m_views.size()); }
    // The view of that name, letter case and blanks around it aside; -1 for none.
    int indexOf(const QString &name) const;
    const SavedView *find(const QString &name) const;

    // What is wrong with a name for a view, in Polish; empty when it will do. The view at
    // `renamed` may keep its own name in another letter case.
    QString nameProblem(const QString &name, int renamed = -1) const;
    // Keeps the view under its (trimmed) name, in place of the view of the same name, or
    // after the others.
    void put(SavedView view);
    void rename(int index, const QString &name);
    void remove(int index);

    // The answer to one clash of an import: a view in the file named as a saved one.
    enum class ClashAnswer
    {
        Replace,
        Skip,
        ReplaceAll,
        SkipAll,
        Cancel, // the import stops and nothing changes
    };
    struct ImportCount
    {
        int added = 0;
        int replaced = 0;
        int skipped = 0;
        bool cancelled = false;
    };
    // Takes the views of a file: those of new names are added, for each clash `ask` is
    // asked (until an answer for all is given). The list changes only when the import
    // was not cancelled.
    ImportCount importViews(
        const QList<SavedView> &incoming, const std::function<ClashAnswer(const QString &name)> &ask);

private:
    QList<SavedView> m_views;
};
