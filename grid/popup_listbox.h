#pragma once

#include <QListWidget>

#include <functional>

// The drop-down list of a pick-list editor: a borderless top-level list that shows without
// taking the focus (the editor keeps it and passes the keys on), and finds an item by the
// first letters typed within two seconds of each other.
class TPopupListbox final : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPopupListbox)

public:
    explicit TPopupListbox(QWidget *owner);
    ~TPopupListbox() override;

    // Height of one item in pixels.
    int ItemHeight() const;
    void SetItemHeight(int height);
    QString SearchText() const { return m_search; }
    // Milliseconds from a fixed start, for the typing pause; tests hand in their own clock.
    void SetClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    // A mouse button released over the list (inside: true) or outside it.
    std::function<void(bool inside)> OnMouseUp;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    static constexpr int kMaxSearch = 32;
    static constexpr qint64 kSearchPauseMs = 2000;

    QString m_search;
    qint64 m_lastKeyTime = 0;
    int m_itemHeight = 0;
    std::function<qint64()> m_clock;
};
