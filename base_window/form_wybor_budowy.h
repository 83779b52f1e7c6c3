#pragma once

#include "base_window/material_base_model.h"

#include <QDialog>
#include <QElapsedTimer>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QSplitter;
class QToolButton;
class TSortGrid;

// The material base window: a thin layer over MaterialBaseModel. The controls feed the
// model's site, filters and sort order; the grid reads its cells, looks and hints from
// the model through its events.
class TFormWyborBudowy final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormWyborBudowy)

public:
    TFormWyborBudowy(TElementy &elements, const QStringList &exportFiles, QWidget *parent = nullptr);

    // Loads the files and fills the caption, the date edits and the site list, then
    // runs the site click processing on the opening selection. Errors propagate.
    void open(const QRect &geometry);

    MaterialBaseModel &model() { return m_model; }
    TSortGrid &grid() const { return *m_grid; }

    // Handlers, named after the form's controls.
    void ListaKodowClick();
    void ZmianaFiltru();
    void btnFiltrClick();
    void btnDrukujClick();
    void Eksporttabeli1Click();
    void Widocznekolumny1Click();
    void chooseSortOrder(SortOrder order);
    void PopupSortowaniePopup();

    // Seams for tests: where the export goes (empty: cancelled) and what opens it.
    std::function<QString(const QString &suggestedName)> askExportFile;
    std::function<void(const QString &path)> openExportedFile;

    // Controls, for the tests that drive them.
    QListWidget *ListaKodow = nullptr;
    QSplitter *dfsSplitter1 = nullptr;
    QLabel *PanelNaklady = nullptr;
    QToolButton *btnFiltr = nullptr;
    QLabel *lblRazem = nullptr;
    QFrame *PanelFiltr = nullptr;
    QCheckBox *checkFiltrNieDlaDostawcy = nullptr;
    QCheckBox *checkFiltrDlaDostawcy = nullptr;
    QComboBox *editFiltrDlaDostawcy = nullptr;
    QCheckBox *checkFiltrNieDlaOdbiorcy = nullptr;
    QCheckBox *checkFiltrDlaOdbiorcy = nullptr;
    QComboBox *EditFiltrDlaOdbiorcy = nullptr;
    QCheckBox *checkFiltrNieOdDoDaty = nullptr;
    QCheckBox *checkFiltrOdDaty = nullptr;
    QDateEdit *editFiltrOdDaty = nullptr;
    QCheckBox *checkFiltrDoDaty = nullptr;
    QDateEdit *editFiltrDoDaty = nullptr;
    QRadioButton *radioDataFaktury = nullptr;
    QRadioButton *radioDataDokumentu = nullptr;
    QCheckBox *checkFiltrNieDlaSlowa = nullptr;
    QCheckBox *checkFiltrDlaSlowa = nullptr;
    QLineEdit *editFiltrDlaSlowa = nullptr;
    QCheckBox *checkFiltrNieDlaNrFaktury = nullptr;
    QCheckBox *checkFiltrDlaNrFaktury = nullptr;
    QComboBox *editFiltrDlaNrFaktury = nullptr;
    QToolButton *btnDrukuj = nullptr;
    QToolButton *ToolbarButton971 = nullptr;
    QToolButton *btnSortowanie = nullptr;
    QMenu *PopupSortowanie = nullptr;
    QMenu *GridPopupMenu = nullptr;
    QPushButton *BitBtn2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildLayout();
    void buildFilterPanel();
    void setUpGrid();
    void filterTextChanged(QCheckBox *box, const QString &text);
    void filterDateChanged(QCheckBox *box);
    FilterPanel panelFromControls() const;
    // Hands the model's rows, totals and (with reset) column visibility to the controls.
    void showView(bool reset);
    void setSitePanelCollapsed(bool collapsed);
    // The geometry given at opening is the outer one, frame included; the frame is known
    // only once a window manager has framed the shown window.
    void applyOuterGeometry();

    TElementy &m_elements;
    QStringList m_exportFiles;
    MaterialBaseModel m_model;
    TSortGrid *m_grid = nullptr;
    QRect m_geometry;
    bool m_geometryPending = false;
    QElapsedTimer m_shownAt;
    bool m_filling = false; // the window sets controls itself: no filter changes
};
