#pragma once

#include "grid/format_options.h"
#include "grid/inplace_edit.h"

class TSortGrid;

// The sort grid's editor looks like the cell under it: the cell's colours and font as its
// format events give them, the column's alignment, and room left for the cell's colour
// bars so that they stay in sight while the cell is edited.
class TMojEdytor : public TInplaceEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMojEdytor)

public:
    explicit TMojEdytor(TSortGrid &grid);
    ~TMojEdytor() override;

    TSortGrid &SortGrid() const { return m_sortGrid; }
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    void UpdateContents() override;

protected:
    // Takes the current cell's format; not while a refresh is running.
    void RefreshFormat();
    void AdjustRect(QRect &rect) override;
    void BoundsChanged() override;
    void focusInEvent(QFocusEvent *event) override;

private:
    struct CellLook
    {
        QColor background;
        GridFont font;
        int barsWidth = 0;
    };
    CellLook currentLook();

    TSortGrid &m_sortGrid;
    TAlignment m_alignment = taLeftJustify;
    bool m_refreshing = false;
};
