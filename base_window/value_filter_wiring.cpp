/*
 * Keeps the column value filters of the position view in step with the grid, the value list pop-up
 * and the model. The constructor gives the model a row filter and a text-field hook, so each
 * rebuild of the shown rows passes through the filters. The title buttons and Alt+Down open the
 * list through openValueList, which records the column first; the event filter and
 * valueListAccepted both read that column. Accepting the list writes the column's filter and emits
 * filtersChanged, while choices and setChoices carry the whole set to and from a saved view
 * without any signal.
 */
#include "base_window/value_filter_wiring.h"

#include "base_window/column_value_list.h"
#include "base_window/columns.h"
#include "base_window/material_base_model.h"
#include "data/date_utils.h"
#include "data/errors.h"
#include "grid/sort_grid.h"
#include "widgets/command_guard.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

#include <optional>

ValueFilterWiring::ValueFilterWiring(const TElementy &elements, MaterialBaseModel &model,
    TSortGrid &positionGrid, QPushButton *clearFilters, std::function<bool()> positionsShown, QWidget *window)
    : QObject(window)
    , m_elements(elements)
    , m_model(model)
    , m_grid(positionGrid)
    , m_positionsShown(std::move(positionsShown))
    , m_filters(elements, model)
{
    // The model calls these while it rebuilds its shown rows: the first narrows the row array by
    // the active column filters, the second lets the filters add the text fields they read to the
    // model's list.
    m_model.setRowFilter([this](TIntArray &rows) { m_filters.apply(rows); },
        [this](std::vector<TextField> &fields) { m_filters.addTextFieldsRead(fields); });
    m_valueList = new ColumnValueList(window);
    connect(m_valueList, &ColumnValueList::accepted, this, Guarded([this] { valueListAccepted(); }));
    // The grid is watched for Alt+Down, the list for the mouse press that closes it.
    m_grid.installEventFilter(this);
    m_valueList->installEventFilter(this);
    // Every column of the positions offers its values through the button in its title.
    m_grid.SetTitleButtons(true);
    m_grid.OnGetTitleButton = [this](const TSortGrid &, int colAbs, bool &hasButton, bool &down) {
        // Only the material columns get a button, and it is drawn pressed while that column's
        // filter is on.
        hasButton = colAbs >= 0 && colAbs < MaterialColumnCount;
        down = hasButton && m_filters.isActive(colAbs);
    };
    m_grid.OnTitleButtonClick = [this](TSortGrid &sender, int col, int) {
        // The grid passes a visible column, but the filters are kept by absolute column, so it is
        // mapped back first.
        const int column = sender.VisibleToAbs(col);
        RunGuarded([this, column] { openValueList(column); });
    };
    // "Wyczyść filtry" clears the column value filters too.
    connect(clearFilters, &QPushButton::clicked, this, Guarded([this] {
        // Only a real change is announced, so a click while no column filter is on starts no
        // rebuild from here.
        if (m_filters.anyActive()) {
            m_filters.clearAll();
            emit filtersChanged();
        }
    }));
}

bool ValueFilterWiring::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_valueList && event->type() == QEvent::MouseButtonPress) {
        // A press outside closes the list. On the button that opened it, that press must
        // not reach the button again and open the list anew: the button toggles the list.
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        // The button looked up is the one of the column the list was opened for last. No replay is
        // set only when the press lies outside the list and on that button, so the press that
        // closes the list does not open it again.
        const QRect button = m_grid.TitleButtonRect(m_grid.AbsToVisible(m_valueListColumn), 0);
        m_valueList->setAttribute(Qt::WA_NoMouseReplay,
            !m_valueList->rect().contains(m_valueList->mapFromGlobal(global))
                && button.contains(m_grid.viewport()->mapFromGlobal(global)));
    }
    if (watched == &m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The key is consumed, so the grid does not also move its current row.
        if (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier)) {
            const int column = m_grid.VisibleToAbs(m_grid.Col());
            RunGuarded([this, column] { openValueList(column); });
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ValueFilterWiring::markTitle(int colAbs, int row, TFormatOptions &format) const
{
    // Row 0 is the grid's one fixed title row.
    if (row == 0 && m_filters.isActive(colAbs)) {
        format.Font->setUnderline(true);
        format.Font->setItalic(true);
    }
}

void ValueFilterWiring::addTitleHint(int colAbs, int row, QString &hint) const
{
    if (row == 0 && m_filters.isActive(colAbs))
        hint += (hint.isEmpty() ? QString() : QStringLiteral("\n"))
            + QStringLiteral("Filtr wartości włączony (Alt+Strzałka w dół zmienia go)");
}

QString ValueFilterWiring::countCaption() const
{
    if (!m_filters.anyActive())
        return QString();
    // How many of the positions the site and the panel leave the column filters show.
    TIntArray all { 1000, 1000, 1 };
    // The total is filtered by the model's shown filter arguments alone, without the column
    // filters, so M counts the positions before them and N the rows the model shows after them.
    m_elements.Filtruj(m_model.shownFilterArgs(), all);
    return MaterialBaseModel::titlePanelText()
        + QStringLiteral("%1 z %2 pozycji").arg(m_model.ShownRows().Count()).arg(all.Count());
}

QList<ColumnValueChoice> ValueFilterWiring::choices() const
{
    QList<ColumnValueChoice> out;
    for (int c = 0; c < MaterialColumnCount; ++c) {
        if (!m_filters.isActive(c))
            continue;
        // A range choice carries its bounds and no texts; a value choice carries the kept texts
        // and no bounds.
        if (m_filters.isRange(c))
            out << ColumnValueChoice { c, {}, true, m_filters.rangeFrom(c), m_filters.rangeTo(c) };
        else
            out << ColumnValueChoice { c, m_filters.keptTexts(c), false, {}, {} };
    }
    return out;
}

void ValueFilterWiring::setChoices(const QList<ColumnValueChoice> &choices)
{
    m_filters.clearAll();
    for (const ColumnValueChoice &choice : choices) {
        // Choices for columns outside the material columns are skipped, and a range choice for a
        // column that takes no range is dropped, not turned into values.
        if (choice.column < 0 || choice.column >= MaterialColumnCount)
            continue;
        if (choice.range && ColumnValueFilters::isRangeColumn(choice.column))
            m_filters.setRange(choice.column, choice.from, choice.to);
        else if (!choice.range)
            m_filters.setValues(choice.column, choice.values);
    }
}

QString ValueFilterWiring::filterButtonCaption() const
{
    return ::filterButtonCaption(m_model.filterPanel().anyActive() || m_filters.anyActive());
}

namespace {

// A bound of a range as the "od" and "do" fields take it back.
QString boundText(int column, std::optional<double> bound)
{
    if (!bound)
        return QString();
    // Date columns give the bound as a date. Other columns give a number with up to 15 significant
    // digits and a decimal comma, e.g. 2.5 becomes "2,5", which valueListAccepted reads back.
    if (column == ColDataDokumentu || column == ColDataDokZewn)
        return FormatDate(*bound);
    return QString::number(*bound, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

void ValueFilterWiring::openValueList(int column)
{
    // Nothing opens for a column outside the material columns or while a summary view is shown.
    if (column < 0 || column >= MaterialColumnCount || !m_positionsShown())
        return;
    m_valueListColumn = column;
    TIntArray rows { 1000, 1000, 1 };
    // The values offered come from the rows the site and panel filters leave, then passed through
    // the column filters as apply does for this column.
    m_elements.Filtruj(m_model.shownFilterArgs(), rows);
    m_filters.apply(rows, column);
    // An active range opens as its bounds even under the limit. A column with more distinct values
    // than kListLimit opens as empty range fields. Otherwise it opens as its values, with the kept
    // ones checked, or with no set of checks when no filter is on.
    const QString title = columnDef(column).title;
    // The list opens with the column's filter as it stands, so that a look and OK keep it.
    if (m_filters.isActive(column) && m_filters.isRange(column))
        m_valueList->showRange(title, boundText(column, m_filters.rangeFrom(column)),
            boundText(column, m_filters.rangeTo(column)));
    else if (m_filters.hasMoreValuesThan(column, rows, ColumnValueFilters::kListLimit))
        m_valueList->showRange(title, QString(), QString());
    else if (m_filters.isActive(column))
        m_valueList->showValues(title, m_filters.distinctValues(column, rows), m_filters.keptTexts(column));
    else
        m_valueList->showValues(title, m_filters.distinctValues(column, rows), std::nullopt);
    const int visible = m_grid.AbsToVisible(column);
    // qMax turns a negative visible index into the first column.
    const QRect cell = m_grid.CellRect(qMax(0, visible), 0);
    // It is sized before it is placed, since the clamp below uses its width and height.
    m_valueList->adjustSize();
    // Under the title, but whole on the screen: the last columns' titles lie near its edge.
    QPoint at = m_grid.viewport()->mapToGlobal(cell.bottomLeft());
    if (const QScreen *screen = m_grid.screen()) {
        const QRect area = screen->availableGeometry();
        // The outer max keeps the left edge when the list is wider than the screen. With the area
        // at 0..1919 and the list 400 wide, a title at x 1700 moves the list to 1520.
        at.setX(
            std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - m_valueList->width())));
        at.setY(
            std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - m_valueList->height())));
    }
    m_valueList->move(at);
    m_valueList->show();
    // Focus goes to the field typed into first: "od" for a range, the search field for a list.
    if (m_valueList->isRange())
        m_valueList->editOd->setFocus();
    else
        m_valueList->search->setFocus();
}

void ValueFilterWiring::valueListAccepted()
{
    const int column = m_valueListColumn;
    // -1 until a list has been opened.
    if (column < 0)
        return;
    if (m_valueList->isRange()) {
        const bool isDate = column == ColDataDokumentu || column == ColDataDokZewn;
        const auto bound = [isDate](const QString &text) -> std::optional<double> {
            if (text.isEmpty())
                return std::nullopt;
            if (isDate) {
                // An empty field is an open bound. Text that does not parse throws UserError, and
                // since both bounds are parsed before setRange, the filter stays as it was and
                // nothing is emitted.
                const QDate d = QDate::fromString(text, u"d.M.yyyy");
                if (!d.isValid())
                    throw UserError(QStringLiteral("„%1” nie jest datą (dd.mm.rrrr).").arg(text));
                return DateFromQDate(d);
            }
            bool ok = false;
            // Spaces are dropped and the comma becomes a point, so "1 234,5" reads as 1234.5.
            const double n = QString(text)
                                 .remove(QLatin1Char(' '))
                                 .replace(QLatin1Char(','), QLatin1Char('.'))
                                 .toDouble(&ok);
            if (!ok)
                throw UserError(QStringLiteral("„%1” nie jest liczbą.").arg(text));
            return n;
        };
        const std::optional<double> from = bound(m_valueList->fromText());
        const std::optional<double> to = bound(m_valueList->toText());
        // Both fields empty removes the column's filter instead of storing an unbounded range.
        if (from || to)
            m_filters.setRange(column, from, to);
        else
            m_filters.clear(column);
    } else if (m_valueList->allChecked()) {
        // Every value checked keeps every row, so the filter is removed rather than stored.
        m_filters.clear(column);
    } else {
        m_filters.setValues(column, m_valueList->checkedTexts());
    }
    emit filtersChanged();
}
