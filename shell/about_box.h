#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class ShadowLabel;

// "O programie": the program's name and version, the system it runs on and the memory
// installed. It opens narrow; "więcej..." widens it to show the build's version and
// date beside. Made once at start-up and only shown and hidden after.
class TAboutBox final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAboutBox)

public:
    static constexpr int kClientHeight = 268;
    static constexpr int kMemoLeft = 312;
    static constexpr int kMemoTop = 16;
    static constexpr int kMemoWidth = 217;
    static constexpr int kMemoHeight = 236;
    // The outer width is given with the frame of the window definition, 7 pixels wider
    // than its client: narrow up to just before the memo, wide 10 pixels past it.
    static constexpr int kDesignFrameWidth = 7;
    static constexpr int kNarrowClientWidth = kMemoLeft - 2 - kDesignFrameWidth;
    static constexpr int kWideClientWidth = kMemoLeft + kMemoWidth + 10 - kDesignFrameWidth;

    explicit TAboutBox(QWidget *parent = nullptr);

    void FormCreate();
    void FormShow();
    void FormHide();
    void SpeedButton1Click();
    void FillAboutText();

    // "1.2.0.1", as FillAboutText read it.
    QString versionText() const { return m_versionText; }
    ShadowLabel *nameLabel() const { return m_name; }
    QLabel *versionLabel() const { return m_version; }
    QLabel *systemLabel() const { return m_system; }
    QLabel *memoryLabel() const { return m_memory; }
    QToolButton *moreButton() const { return m_more; }
    QPushButton *closeButton() const { return m_close; }
    QPlainTextEdit *memo() const { return m_memo; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    // How much the box grows for the font: 1 while a line of the font fits the design's
    // rows, more for a larger system font.
    double fontScale() const { return m_scale; }

private:
    QLabel *addLabel(const QString &name, const QString &text, const QRect &geometry);
    QFrame *addLine(int top);
    int scaled(int designPixels) const;
    QRect scaled(const QRect &design) const;
    void fixSize(int clientWidth);

    double m_scale = 1.0;
    ShadowLabel *m_name = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_system = nullptr;
    QLabel *m_memory = nullptr;
    QToolButton *m_more = nullptr;
    QPushButton *m_close = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QString m_versionText;
};
