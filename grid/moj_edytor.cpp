/*
 * The editor of a TSortGrid, made to look like the cell under it. UpdateContents applies the
 * column's alignment and wrap mode before the base loads the text, then RefreshFormat takes
 * colours and font from the grid's format events. The base Move calls AdjustRect, which shifts the
 * left edge past the cell's colour bars, and BoundsChanged, which refreshes the format.
 * m_refreshing guards both, so a format event that moves the editor does not start a second pass.
 */
#include "grid/moj_edytor.h"

#include "grid/sort_grid.h"

#include <QScopedValueRollback>
#include <QTextOption>

TMojEdytor::TMojEdytor(TSortGrid &grid)
    : TInplaceEdit(grid)
    , m_sortGrid(grid)
{ }

TMojEdytor::~TMojEdytor() = default;

void TMojEdytor::SetAlignment(TAlignment value)
{
    m_alignment = value;
    QTextOption option = document()->defaultTextOption();
    // Any alignment other than right or centre is shown left-aligned.
    option.setAlignment(value == taRightJustify ? Qt::AlignRight
            : value == taCenter                 ? Qt::AlignHCenter
                                                : Qt::AlignLeft);
    document()->setDefaultTextOption(option);
}

void TMojEdytor::UpdateContents()
{
    const int colAbs = m_sortGrid.VisibleToAbs(m_sortGrid.Col());
    // A negative absolute column skips the column settings but still loads the text.
    if (colAbs >= 0) {
        const TColumnProperties &props = m_sortGrid.ColumnProps(colAbs);
        if (props.Alignment != m_alignment)
            SetAlignment(props.Alignment);
        // A column of one line does not wrap; any other MaxLines wraps at the editor's width.
        setLineWrapMode(props.MaxLines == 1 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    }
    TInplaceEdit::UpdateContents();
    RefreshFormat();
}

TMojEdytor::CellLook TMojEdytor::currentLook()
{
    TSortGrid &grid = m_sortGrid;
    const int col = grid.Col();
    const int row = grid.Row();
    TFormatOptions format;
    grid.InitCellFormat(format, col, row);
    if (grid.OnGetCellFormat) {
        // Without OnGetCellType, the cell type passed to the format event is ctNormal.
        int typ = ctNormal;
        if (grid.OnGetCellType)
            grid.OnGetCellType(grid, col, row, typ);
        // The format is asked for as a selected cell.
        grid.OnGetCellFormat(grid, col, row, gdSelected, typ, format);
    }
    // The reserved width is bar count times bar width; for example, 3 bars of 4 pixels leave 12
    // pixels.
    return { format.Brush->color(), *format.Font, format.BarCount * format.BarWidth };
}

void TMojEdytor::RefreshFormat()
{
    if (!GridAlive() || m_refreshing || m_sortGrid.VisibleToAbs(m_sortGrid.Col()) < 0)
        return;
    const QScopedValueRollback guard(m_refreshing, true);
    const CellLook look = currentLook();
    QPalette colours = palette();
    colours.setColor(QPalette::Base, look.background);
    colours.setColor(QPalette::Text, look.font.Color);
    setPalette(colours);
    // The font is set only when it differs, which avoids a font change and the relayout it brings.
    if (font() != look.font)
        setFont(look.font);
}

void TMojEdytor::AdjustRect(QRect &rect)
{
    if (!GridAlive() || m_refreshing || m_sortGrid.VisibleToAbs(m_sortGrid.Col()) < 0)
        return;
    const QScopedValueRollback guard(m_refreshing, true);
    rect.setLeft(rect.left() + currentLook().barsWidth);
}

void TMojEdytor::BoundsChanged()
{
    RefreshFormat();
}

void TMojEdytor::focusInEvent(QFocusEvent *event)
{
    // A read-only editor keeps its current format when it takes the focus.
    if (!isReadOnly())
        RefreshFormat();
    TInplaceEdit::focusInEvent(event);
}
