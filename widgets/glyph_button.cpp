/*
 * A tool button that lets the style paint only the bevel, then draws the caption centred at the
 * top and the icon pixmap centred below it; sizeHint reserves the same margin and gap the painting
 * uses.
 */
#include "widgets/glyph_button.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {
constexpr int kMargin = 3;
constexpr int kGap = 2;
} // namespace

GlyphButton::GlyphButton(QWidget *parent)
    : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setIconSize(QSize(20, 20));
}

QSize GlyphButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Example: a 20 by 20 icon, a 50-pixel caption and 16-pixel lines give 62 by 44 (50 + 12, then
    // 16 + 2 + 20 + 6).
    return { std::max(iconSize().width(), metrics.horizontalAdvance(text())) + 4 * kMargin,
        metrics.height() + kGap + iconSize().height() + 2 * kMargin };
}

void GlyphButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // The style draws the bevel only; caption and glyph are laid out here.
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    // A pressed or checked button shifts its content one pixel down and right.
    const bool pressed = option.state & (QStyle::State_Sunken | QStyle::State_On);
    const QPoint shift = pressed ? QPoint(1, 1) : QPoint(0, 0);
    const QFontMetrics metrics(font());
    const int contentHeight = metrics.height() + kGap + iconSize().height();
    // Centres caption and glyph as one block, but never starts above the top margin when the
    // button is shorter than its content.
    const int top = std::max(kMargin, (height() - contentHeight) / 2);
    const QRect captionRect = QRect(0, top, width(), metrics.height()).translated(shift);
    style()->drawItemText(&painter, captionRect, Qt::AlignHCenter | Qt::AlignTop, option.palette, isEnabled(),
        caption, QPalette::ButtonText);

    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QPixmap glyph = icon().pixmap(iconSize(), devicePixelRatio(), mode);
    const QPoint glyphAt((width() - iconSize().width()) / 2 + shift.x(), captionRect.bottom() + 1 + kGap);
    painter.drawPixmap(glyphAt, glyph);
}
