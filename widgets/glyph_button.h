#pragma once

#include <QToolButton>

// A tool-bar button with its caption on top and its glyph below it.
class GlyphButton final : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlyphButton)

public:
    explicit GlyphButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
