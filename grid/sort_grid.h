#pragma once

#include "data/dyn_array.h"
#include "grid/format_options.h"
#include "grid/sort_keys.h"
#include "grid/text_entry.h"
#include "grid/vis_grid.h"

#include <QFontMetrics>

#include <functional>
#include <optional>

// The string grid the program shows its tables in: cells of a type chosen per cell by the
// owner (plain, spanned row, index numbering, word-wrapped), formatted per cell and per
// line through events that change the drawing objects in place, multi-line cells with
// tab-split sub-columns, colour bars, bevels and extra lines, cell and column hints,
// per-column and per-cell pop-up menus and column widths from contents; typed entry with
// per-column limits, edits with start and end events, row operations, sorting by a column
// with an undo, delimited text files and the numbered index column.
class TSortGrid : public TVisGrid
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSortGrid)

public:
    explicit TSortGrid(QWidget *parent = nullptr);
    ~TSortGrid() override;

    TVertAlignment AlignmentVert() const { return m_alignmentVert; }
    void SetAlignmentVert(TVertAlignment value);
    TCellBevelStyle BevelStyle() const { return m_bevelStyle; }
    void SetBevelStyle(TCellBevelStyle value);
    // Visible column whose text and format a spanned row shows; by default the first
    // scrolled column.
    int SpanColumn() const override;
    void SetSpanColumn(int col);
    bool IsRowSpanned(int row) const override;

    // The cell under the mouse (-1 when none) and the area in which its hint stays valid.
    int HintCol() const { return m_hintCol; }
    int HintRow() const { return m_hintRow; }
    QRect HintRect() const { return m_hintRect; }

    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool value) { m_caseSensitive = value; }
    // A click in a title row raises OnClickSort (descending for the right button).
    bool ClickSorting() const { return m_clickSorting; }
    void SetClickSorting(bool value) { m_clickSorting = value; }

    // A small button at the right edge of the title cells of the last title row, as
    // spreadsheets show for their column filters. OnGetTitleButton says which columns have
    // one and which are "on"; a click on it raises OnTitleButtonClick and is no title click.
    // The title text is shortened before the button, never drawn under it.
    bool TitleButtons() const { return m_titleButtons; }
    void SetTitleButtons(bool value);
    // The button of a title cell in viewport coordinates; empty where there is none.
    QRect TitleButtonRect(int col, int row);
    // The logical column the rows are sorted by, marked in its title with an upward
    // (ascending) or downward triangle; -1 for none.
    int SortMarkColumn() const { return m_sortMarkColumn; }
    bool SortMarkDescending() const { return m_sortMarkDescending; }
    void SetSortMark(int colAbs, bool descending);

    // An edit of the current cell is open, between StartEditing and EndEditing (apart from
    // whether the editor is shown).
    bool Editing() const { return m_editing; }
    virtual void EditCell(int col, int row);
    virtual void StartEditing();
    virtual void EndEditing();
    void StopEditing() override;
    // The current column's entry limits as OnTextType leaves them.
    TTextOptions CurrentTextOptions();

    virtual void GotoCell(int col, int row);
    virtual void InsertRow(int at);
    virtual void DeleteRow(int at);
    void MoveRow(int fromIndex, int toIndex);
    virtual void ExchangeRows(int a, int b);
    // The first cell, column by column from the left and each from the top, whose text
    // equals `text` ignoring case.
    virtual bool LocateText(const QString &text, int &col, int &row);

    virtual void SortColumn(int col, const TSortOptions &sortOptions);
    virtual TSortStyle DetectSortStyle(int col);
    // Nothing while the editor is shown or with fewer than two data rows.
    virtual void SortByColumn(int col, TSortOptions sortOptions);
    // True while the rows of the last sort are still there to be put back.
    virtual bool SortKept();
    virtual void Unsort();

    // Reads a delimited text file into the grid; raises EFileError and leaves the grid as
    // it was when the file cannot be read.
    virtual void LoadFromFile(const QString &fileName, QChar separator);
    // Writes the grid's rows (and those of `appendGrid` after them) through a temporary
    // file; raises EFileError.
    virtual void SaveToFile(const QString &fileName, QChar separator, TSortGrid *appendGrid = nullptr,
        const QString &headerLine = {});

    void InitCellFormat(TFormatOptions &formatOptions, int col, int row);
    // True when a line of the cell does not fit and is drawn as "###" or with an
    // ellipsis; the hint then shows the whole text.
    bool IsCellTextCut(int col, int row);
    TGridDrawState CellDrawState(int col, int row) const;
    // The whole text a cell shows, as a screen reader reads it: all of it also where it is
    // drawn as "###" or with an ellipsis, the span column's text in a spanned row, the
    // number of an index cell; lines apart by new lines. Empty outside the grid.
    QString ShownText(int col, int row);
    virtual void AutoSizeColumn(int colAbs, int minWidth);
    virtual void AutoSizeColumns(bool includeFixed, int extra);
    // Fits a shown column to the widest text of the rows on screen (the title rows and
    // the scrolled rows in view), as a double click on its border does. Measuring only
    // what is shown keeps it instant on a table of a million rows.
    void FitColumnToShownText(int colAbs);

    std::function<void(const TSortGrid &Sender, int Col, int Row, int &TypKomorki)> OnGetCellType;
    std::function<void(TSortGrid &Sender, int Col, int Row, TGridDrawState State, int TypKomorki,
        TFormatOptions &FormatOptions)>
        OnGetCellFormat;
    // Line counts from 1; Subline is 0 for the part before a tab and 1 for the part after it.
    std::function<void(TSortGrid &Sender, int Col, int Row, int Line, int Subline, TGridDrawState State,
        TFormatOptions &FormatOptions)>
        OnGetCellLineFormat;
    std::function<void(TSortGrid &Sender, int Col, int Row, QString &Hint, QRect &HintRect)> OnCellGetHint;
    std::function<void(TSortGrid &Sender, int Col, int Row, QMenu *&Menu)> OnCellGetPopupMenu;
    std::function<void(TSortGrid &Sender)> OnRowHeightsChanged;
    // Not raised while SetAbsColCount changes the column count.
    std::function<void(TSortGrid &Sender, int OldColCount, int OldRowCount)> OnSizeChanged;

    std::function<void(TSortGrid &Sender, int Col, int Row, TTextOptions &TextOptions)> OnTextType;
    // Setting StopIt refuses the edit.
    std::function<void(TSortGrid &Sender, int Col, int Row, bool &StopIt)> OnCellEditing;
    std::function<void(TSortGrid &Sender, int Col, int Row)> OnCellEdited;
    // The handler sorts, for instance with SortByColumn.
    std::function<void(TSortGrid &Sender, int Col, int Row, TSortOptions &SortOptions)> OnClickSort;
    std::function<void(TSortGrid &Sender, int Col, TSortOptions &SortOptions)> OnBeginSort;
    std::function<void(TSortGrid &Sender, int Col)> OnEndSort;
    // Asked for each title cell of the last title row while TitleButtons is on: HasButton
    // starts true, Down (the button drawn "on") false.
    std::function<void(const TSortGrid &Sender, int ColAbs, bool &HasButton, bool &Down)> OnGetTitleButton;
    std::function<void(TSortGrid &Sender, int Col, int Row)> OnTitleButtonClick;
    std::function<void(TSortGrid &Sender, int Index)> OnRowInsert;
    std::function<void(TSortGrid &Sender, int Index)> OnRowDelete;
    // For the data cells of an index column (EditStyle 1): Nr holds a leading element and
    // then the number of each level, Parametry the widest number of each level.
    std::function<void(TSortGrid &Sender, int ColAbs, int Row, TIntArray &Nr, TIntArray &Parametry,
        QString &NrDodatkowy, bool &MiejsceDlaKrzyzyka, int &StanKrzyzyka)>
        OnKolumnaIndeksowa;

protected:
    void DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state) override;
    // Draws a cell of type ctIndexNumber; the numbering itself belongs to the index column.
    virtual void DrawIndexNumber(QPainter &painter, const QRect &clip, int x, int y, const QString &text);
    TInplaceEdit *CreateEditor(TInplaceEdit *editor, int col, int row, bool &created) override;
    bool CanEditShow() const override;
    bool CanEditModify() const override;
    bool SelectAllOnEditHook() const override;
    bool SelectCell(int col, int row) override;
    void KeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void KeyPress(QChar &key) override;
    void DoExit() override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void RowHeightsChanged() override;
    void ColumnBorderDoubleClicked(int col) override;
    void SizeChanged(int oldColCount, int oldRowCount) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

    // Opaque text clipped to a rectangle, its top-left corner at (x, y).
    void TextRect(QPainter &painter, const QRect &clip, int x, int y, const QString &text);

private:
    struct Canvas
    {
        QBrush Brush;
        QPen Pen;
        GridFont Font;
    };

    friend class TMojEdytor;
    friend class TGridInplaceEdit;

    const QFontMetrics &metrics();
    // What typing would start from in the current cell (editor shown or not).
    TextEntry::Typing currentTyping() const;
    int currentLineCount() const;
    void clearRow(int row);
    // Width that the text of the cell needs in its format, one "x" of room included.
    int textWidthNeeded(int col, int row, TFormatOptions &format);
    // The widest text of the rows firstRow..endRow-1 of a visible column, in the grid's font.
    int widestText(int col, int firstRow, int endRow);
    void readIndexColumn(int col, int row, QString &text, int &typ);
    void applySelectionColors(int col, int row, TGridDrawState state);
    void updateHint(const QPoint &pos);
    void scrollBackIntoEmptySpace();
    void drawFocusMark(QPainter &painter, const QRect &rect);
    void drawLine(QPainter &painter, const QColor &color, QPoint from, QPoint to);
    // The title button of a cell, and whether it is drawn "on"; false where there is none.
    bool hasTitleButton(int col, int row, bool &down) const;
    // Whether the button is drawn now: always beside a title that fits with it, "on" or
    // under the mouse; a narrower title keeps its room for its text otherwise.
    bool titleButtonShown(int col, int row) const;
    QRect titleButtonRectIn(const QRect &cell) const;
    // Room at the right of a title cell that the button and the sort mark take from its text.
    int titleReserve(int col, int row) const;
    void drawTitleDecorations(QPainter &painter, int col, int row, const QRect &cell);
    void setHotTitleButton(int col);
    void setHotTitle(int col);
    // Moves a mark of one title cell (the hot title, the hot button) to another.
    void moveTitleMark(int &marked, int col);

    TVertAlignment m_alignmentVert = taTopJustify;
    TCellBevelStyle m_bevelStyle = cbNone;
    int m_spanColumn = -1;
    int m_hintCol = -1;
    int m_hintRow = -1;
    QRect m_hintRect;

    bool m_caseSensitive = false;
    bool m_clickSorting = false;
    bool m_titleButtons = false;
    int m_sortMarkColumn = -1;
    bool m_sortMarkDescending = false;
    // The visible column whose title button is under the mouse, and the one pressed.
    int m_hotTitleButton = -1;
    int m_pressedTitleButton = -1;
    // The visible column whose title is under the mouse.
    int m_hotTitle = -1;
    bool m_editing = false;
    // The Enter being handled opened the edit, so it must not end it.
    bool m_enterOpenedEdit = false;
    TSortedList m_sortEntries;
    // The numbering of the index cell being drawn.
    TIntArray m_indexNr { 4, 4, 0 };
    TIntArray m_indexParametry { 4, 4, 0 };
    bool m_indexBox = false;
    int m_indexBoxState = 0;
    int m_indexColumnWidth = 0;

    Canvas m_canvas;
    TFormatOptions m_format;
    QFont m_metricsFont;
    std::optional<QFontMetrics> m_metrics;
    int m_emHeight = 0;
};
