#pragma once

#include <QColor>
#include <QLabel>

// A label whose text carries a shadow: the same text in the shadow colour, offset to
// the lower right, drawn under it.
class ShadowLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShadowLabel)

public:
    explicit ShadowLabel(const QString &text, QWidget *parent = nullptr);

    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &color);
    int shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(int pixels);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_shadowColor { 0xEE, 0xEE, 0xEE };
    int m_shadowOffset = 2;
};
