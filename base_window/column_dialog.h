#pragma once

#include <QDialog>

#include <vector>

class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class TVisGrid;

// "Ustawienia tabeli": the user ticks the grid's columns to show. Ticks reach the grid
// at once; OK keeps them, "Anuluj" or the close box put back what was shown when the
// dialog opened. Only the columns listed for the dialog are offered.
class TFormWidocznoscKolumn final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormWidocznoscKolumn)

public:
    explicit TFormWidocznoscKolumn(TVisGrid &grid, QWidget *parent = nullptr);

    void InicjujWidoczneKolumny();
    void WidoczneKolumnyClickCheck();
    void Zaznaczwszystkiekolumny1Click();
    void Odznaczwszystkiekolumny1Click();
    // Puts back the visibility every offered column had when the dialog opened.
    void restoreVisibility();

    QListWidget *list() const { return m_list; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QMenu *popupMenu() const { return m_popup; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Offered
    {
        int colAbs;
        bool visibleAtStart;
    };

    bool alwaysVisible(int item) const;
    // The design size, grown until the caption, every offered column and the buttons
    // fit the current font.
    void fitToTexts();

    TVisGrid &m_grid;
    QListWidget *m_list;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QMenu *m_popup;
    std::vector<Offered> m_offered;
    int m_lastTicked = -1;
    bool m_filling = false;
};

// Shows the dialog for the grid; returns whether OK closed it. Anything else puts
// the offered columns' visibility back.
bool ShowColumnDialog(TVisGrid &grid, QWidget *parent = nullptr);
