/*
 * Paints a label's text twice with its alignment: first in the shadow colour, shifted right and
 * down by the offset, then in the normal text colour on top; both setters repaint.
 */
#include "widgets/shadow_label.h"

#include <QPainter>

ShadowLabel::ShadowLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{ }

void ShadowLabel::setShadowColor(const QColor &color)
{
    m_shadowColor = color;
    update();
}

void ShadowLabel::setShadowOffset(int pixels)
{
    m_shadowOffset = pixels;
    update();
}

void ShadowLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    const QRect area = contentsRect();
    painter.setPen(m_shadowColor);
    painter.drawText(area.translated(m_shadowOffset, m_shadowOffset), int(alignment()), text());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(area, int(alignment()), text());
}
