/*
 * Keeps the saved views in order of saving, with every name trimmed and unique regardless of
 * letter case. All lookups go through indexOf and sameSavedViewName, and put is the one way a view
 * comes in, so both the constructor and an import keep the name rule. importViews works on a copy
 * and assigns it back only when it completes.
 */
#include "base_window/saved_view_list.h"

#include <optional>

SavedViewList::SavedViewList(QList<SavedView> views)
{
    // Going through put, two views of the same name in `views` become one: the later replaces the
    // earlier in its place.
    for (SavedView &view : views)
        put(std::move(view));
}

QStringList SavedViewList::names() const
{
    QStringList out;
    for (const SavedView &view : m_views)
        out << view.name;
    return out;
}

int SavedViewList::indexOf(const QString &name) const
{
    // A linear scan; since names are unique, at most one view matches.
    for (int i = 0; i < count(); ++i) {
        if (sameSavedViewName(m_views[i].name, name))
            return i;
    }
    return -1;
}

const SavedView *SavedViewList::find(const QString &name) const
{
    const int i = indexOf(name);
    return i >= 0 ? &m_views[i] : nullptr;
}

QString SavedViewList::nameProblem(const QString &name, int renamed) const
{
    const QString trimmed = savedViewName(name);
    if (trimmed.isEmpty())
        return QStringLiteral("Nazwa widoku nie może być pusta.");
    const int same = indexOf(trimmed);
    // `renamed` lets a view keep its own name in another case: renaming "Lato" at index 2 to
    // "LATO" finds index 2 and reports nothing.
    if (same >= 0 && same != renamed)
        return QStringLiteral("Widok o nazwie „%1” już istnieje.").arg(m_views[same].name);
    return QString();
}

void SavedViewList::put(SavedView view)
{
    view.name = savedViewName(view.name);
    // Q_ASSERT checks only in debug builds; callers test the name with nameProblem first.
    Q_ASSERT(!view.name.isEmpty());
    const int i = indexOf(view.name);
    // The replaced view keeps its position, and the new spelling of the name replaces the old.
    if (i >= 0)
        m_views[i] = std::move(view);
    else
        m_views << std::move(view);
}

void SavedViewList::rename(int index, const QString &name)
{
    Q_ASSERT(nameProblem(name, index).isEmpty());
    m_views[index].name = savedViewName(name);
}

void SavedViewList::remove(int index)
{
    m_views.removeAt(index);
}

SavedViewList::ImportCount SavedViewList::importViews(
    const QList<SavedView> &incoming, const std::function<ClashAnswer(const QString &name)> &ask)
{
    ImportCount count;
    // Built aside: a cancel part-way leaves the list as it was.
    SavedViewList result = *this;
    std::optional<ClashAnswer> forAll;
    for (const SavedView &view : incoming) {
        // The lookup is in `result`, so a second view of one name within `incoming` clashes with
        // the first one just added.
        if (result.indexOf(view.name) < 0) {
            result.put(view);
            ++count.added;
            continue;
        }
        // After ReplaceAll or SkipAll, `ask` is not called again and each later clash takes the
        // single answer.
        ClashAnswer answer = forAll ? *forAll : ask(view.name);
        if (answer == ClashAnswer::Cancel)
            return ImportCount { 0, 0, 0, true };
        if (answer == ClashAnswer::ReplaceAll || answer == ClashAnswer::SkipAll) {
            forAll = answer;
            answer = answer == ClashAnswer::ReplaceAll ? ClashAnswer::Replace : ClashAnswer::Skip;
        }
        if (answer == ClashAnswer::Replace) {
            result.put(view);
            ++count.replaced;
        } else {
            ++count.skipped;
        }
    }
    *this = std::move(result);
    return count;
}
