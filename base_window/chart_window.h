#pragma once

#include "base_window/chart_data.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QTimer;
class TElementy;
class TIntArray;

// What the chart is drawn for, asked of the base window at every update.
struct ChartInput
{
    const TIntArray *shown = nullptr; // the shown positions
    QString site; // as the window names it ("Wszystkie budowy" for all)
    QString unit; // the positions' one unit, if they have one
    SummaryDimension pieDimension = SummaryDimension::Material;
};

enum class ChartShape : uint8_t
{
    Bars, // by month
    Pie, // value by the pie's dimension
};

enum class ChartMeasure : uint8_t
{
    Value,
    Quantity,
};

// "Wykres": a window of its own beside the base window, never modal. It draws ChartData
// for the base window's shown positions as bars by month (the kinds stacked or side by
// side, value or quantity) or as a pie of value, and copies, saves and prints what it
// shows. It follows the base window: every new view there asks for an update, and the
// updates asked within one turn of the event loop are made once, only while it is shown.
class ChartWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartWindow)

public:
    ChartWindow(const TElementy &elements, std::function<ChartInput()> input, QWidget *parent);

    // The base window shows another view.
    void viewChanged();
    // The data made again and drawn, at once.
    void updateNow();
    // How many times the data was made (for the tests of the coalescing).
    int updateCount() const { return m_updates; }

    const ChartData &data() const { return m_data; }
    QChart *chart() const { return m_chart; }
    QChartView *chartView() const { return m_view; }

    void setShape(ChartShape shape);
    void setMeasure(ChartMeasure measure);
    void setStacked(bool stacked);
    void setMonthNames(MonthNames names);
    ChartShape shape() const { return m_shape; }
    // What the bars show: the quantity only when it was asked for and can be summed.
    ChartMeasure shownMeasure() const;

    // "Kopiuj": the chart as an image on the clipboard.
    void copyImage();
    // "Zapisz…": PNG, SVG or PDF, as the file's extension says.
    void saveAs();
    // "Drukuj…": the print dialog, then one page.
    void print();
    QString suggestedFileName(const QString &extension) const;

    // Seams for tests: the file to save into (empty: cancelled) and the print dialog
    // (false: cancelled).
    std::function<QString(const QString &suggestedName)> askSaveFile;
    std::function<bool(QPrinter &printer)> askPrinter;

    // The series' colours, one per kind, and the pie's.
    static QColor kindColor(ChartKind kind);
    static QColor sliceColor(int slice, bool rest);

    // Controls, for the tests that drive them.
    QComboBox *cmbRodzaj = nullptr;
    QComboBox *cmbWielkosc = nullptr;
    QComboBox *cmbSlupki = nullptr;
    QComboBox *cmbMiesiace = nullptr;
    QLabel *lblUwaga = nullptr;
    QPushButton *btnKopiuj = nullptr;
    QPushButton *btnZapisz = nullptr;
    QPushButton *btnDrukuj = nullptr;
    QPushButton *btnZamknij = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    // The chart drawn again from the data, with the choices as they are.
    void draw();
    void drawBars();
    void drawPie();
    void clearChart();
    void showChoices();

    std::function<ChartInput()> m_input;
    ChartData m_data;
    QString m_site;
    QString m_unit;
    ChartShape m_shape = ChartShape::Bars;
    ChartMeasure m_measure = ChartMeasure::Value;
    bool m_stacked = true;
    MonthNames m_monthNames = MonthNames::Numbers;
    QChart *m_chart = nullptr;
    QChartView *m_view = nullptr;
    QTimer *m_updateTimer = nullptr;
    bool m_stale = true;
    int m_updates = 0;
};
