#pragma once

#include <QDialog>

class QDoubleSpinBox;
class QGridLayout;
class QPushButton;
class QTabWidget;
class ToolTipTiming;

// "Ustawienia": the timing of the program's tool tips, in seconds. Made once at start-up,
// when it reads the stored timing and makes it the application's; kept until the end of
// the process, when it stores the timing in force.
class TUstawieniaForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TUstawieniaForm)

public:
    static constexpr int kDesignClientWidth = 209;
    static constexpr int kDesignClientHeight = 159;
    static constexpr double kMaxSeconds = 99.0;

    // `hints` holds the application's timing; it must outlive the dialog.
    explicit TUstawieniaForm(ToolTipTiming &hints, QWidget *parent = nullptr);
    // Stores the timing in force.
    ~TUstawieniaForm() override;

    void FormCreate();
    void FormShow();
    void BitBtn1Click();
    void FormDestroy();

    QTabWidget *pages() const { return m_pages; }
    QDoubleSpinBox *pauseEdit() const { return m_pause; }
    QDoubleSpinBox *hidePauseEdit() const { return m_hidePause; }
    QDoubleSpinBox *shortPauseEdit() const { return m_shortPause; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QDoubleSpinBox *addRow(QGridLayout *grid, int row, const QString &caption, const QString &name);

    ToolTipTiming &m_hints;
    QTabWidget *m_pages = nullptr;
    QDoubleSpinBox *m_pause = nullptr;
    QDoubleSpinBox *m_hidePause = nullptr;
    QDoubleSpinBox *m_shortPause = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
