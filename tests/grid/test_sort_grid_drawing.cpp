// How the sort grid draws its cells, checked on pixels of the grabbed viewport.
#include "grid_test_support.h"

#include "grid/cell_fit.h"
#include "grid/wrapped_text.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <vector>

using namespace grid_test;

namespace {

const QColor kYellow(255, 255, 0);
const QColor kCyan(0, 255, 255);
const QColor kMagenta(255, 0, 255);
const QColor kRed(255, 0, 0);

// One-pixel-high strip on the cell's last row (QRect::bottom() is top + height - 1), so it lies
// inside the cell, where the tests look for a line drawn under it.
QRect bottomEdge(const QRect &cell)
{
    return { cell.left(), cell.bottom(), cell.width(), 1 };
}

// One-pixel-wide strip on the cell's last column, the same way bottomEdge takes the last row.
QRect rightEdge(const QRect &cell)
{
    return { cell.right(), cell.top(), 1, cell.height() };
}

// A grid drawn as the material base draws it: lines, no highlighted range.
std::unique_ptr<TSortGrid> makeGrid(int absCols, int rows)
{
    auto grid = makeSortGrid(absCols, rows);
    // Only these four line options are passed, so none of the options that draw the current cell
    // in the highlight colour are set; SelectionColours adds one of them to this same set.
    grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine);
    // Without focus: the focus mark would cover the current cell's edges.
    grid->clearFocus();
    return grid;
}

// Glyph edges are antialiased against the fill, so an exact match with kRed would miss most text
// pixels. A pixel counts when red is above 180 and green and blue are below 90: (255, 60, 0)
// counts, while (255, 128, 0), half blended into yellow, does not.
bool isReddish(QRgb p)
{
    return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
}

} // namespace

TEST(SortGridDrawing, shouldFillALimeColumnWithLime)
{
    auto grid = makeGrid(4, 4);
    grid->ColumnProps(2).Color = GridColors::lime();
    grid->SetCellsAbs(2, 2, QStringLiteral("12,50"));

    const QImage image = grab(*grid);

    // The whole empty cell must be lime, so the column colour fills every pixel of CellRect even
    // when the cell has no text.
    const QRect empty = grid->CellRect(2, 1);
    EXPECT_EQ(countPixels(image, empty, GridColors::lime()), empty.width() * empty.height());
    const QRect filled = grid->CellRect(2, 2);
    // The bottom-right pixel is away from the text, so it shows the fill under a filled cell;
    // countInk then checks that the text was drawn over it.
    EXPECT_EQ(image.pixelColor(filled.bottomRight()), GridColors::lime());
    EXPECT_GT(countInk(image, filled), 0);
    // Column 1 has no colour of its own and must show the palette's Base colour; palette colours
    // go through stored() before they are compared with grabbed pixels.
    EXPECT_EQ(image.pixelColor(grid->CellRect(1, 1).center()), stored(grid->palette().color(QPalette::Base)));
}

TEST(SortGridDrawing, shouldDrawWithWhatTheHandlerSetOnBrushAndFont)
{
    auto grid = makeGrid(4, 4);
    grid->SetCellsAbs(1, 2, QStringLiteral("MMM"));
    // The handler changes the drawing through the Brush and Font pointers it is given, and only
    // for row 2, so row 1 keeps the default fill that the last check expects.
    grid->OnGetCellFormat = [](TSortGrid &, int, int row, TGridDrawState, int, TFormatOptions &format) {
        if (row == 2) {
            format.Brush->setColor(kYellow);
            format.Font->Color = kRed;
        }
    };

    const QImage image = grab(*grid);

    const QRect cell = grid->CellRect(1, 2);
    EXPECT_EQ(image.pixelColor(cell.bottomRight()), kYellow);
    int red = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            red += isReddish(image.pixel(x, y)) ? 1 : 0;
    // Red glyphs of "MMM" give many near-red pixels; the bound of 5 only asks that the font colour
    // set by the handler was used.
    EXPECT_GT(red, 5);
    EXPECT_EQ(
        image.pixelColor(grid->CellRect(1, 1).bottomRight()), stored(grid->palette().color(QPalette::Base)));
}

TEST(SortGridDrawing, shouldDrawABlackLineUnderTheRowTheHandlerMarks)
{
    auto grid = makeGrid(4, 5);
    grid->OnGetCellFormat = [](TSortGrid &sender, int, int row, TGridDrawState, int, TFormatOptions &format) {
        // With 5 rows this marks row 3, the row the loop below checks.
        if (row == sender.RowCount() - 2) {
            format.BottomLine = true;
            format.BottomLineColor = Qt::black;
        }
    };

    const QImage image = grab(*grid);

    // Column 0 is fixed, so the line under the marked row must cover fixed and data cells alike,
    // across each cell's full width.
    for (int col = 0; col < 4; ++col) {
        const QRect marked = grid->CellRect(col, 3);
        EXPECT_EQ(countPixels(image, bottomEdge(marked), Qt::black), marked.width()) << col;
        // The row above must have no black pixels on its bottom edge, so the line belongs only to
        // the row the handler marked.
        EXPECT_EQ(countPixels(image, bottomEdge(grid->CellRect(col, 2)), Qt::black), 0) << col;
    }
}

TEST(SortGridDrawing, shouldDrawBarsFromTheLastColourBackwardsAndMoveTheTextPastThem)
{
    auto grid = makeGrid(4, 4);
    grid->SetCellsAbs(1, 1, QStringLiteral("I"));
    grid->SetCellsAbs(1, 2, QStringLiteral("I"));
    grid->OnGetCellFormat = [](TSortGrid &, int col, int row, TGridDrawState, int, TFormatOptions &format) {
        if (col == 1 && row == 1) {
            format.BarCount = 2;
            format.BarWidth = 4;
            // Three colours for two bars: the test expects the leftmost bar to be BarColors[2]
            // (yellow) and the next BarColors[1] (cyan), so BarColors[0] is never drawn.
            format.BarColors = { Qt::white, kCyan, kYellow };
        }
    };

    const QImage image = grab(*grid);

    const QRect barred = grid->CellRect(1, 1);
    EXPECT_EQ(countPixels(image, QRect(barred.left(), barred.top(), 4, barred.height()), kYellow),
        4 * barred.height());
    EXPECT_EQ(countPixels(image, QRect(barred.left() + 4, barred.top(), 4, barred.height()), kCyan),
        4 * barred.height());
    const QRect plain = grid->CellRect(1, 2);
    // Both cells hold "I"; the distance from the cell's left edge to the first ink column is
    // measured in each cell, so the font's own side bearing cancels out.
    const int barredText = inkSpan(image, barred).first - barred.left();
    const int plainText = inkSpan(image, plain).first - plain.left();
    // Two bars of 4 pixels move the text 2 * 4 = 8 pixels to the right.
    EXPECT_EQ(barredText - plainText, 8);
}

TEST(SortGridDrawing, shouldSurviveTooFewBarColours)
{
    auto grid = makeGrid(3, 3);
    grid->OnGetCellFormat = [](TSortGrid &, int, int row, TGridDrawState, int, TFormatOptions &format) {
        if (row == 1) {
            // Three bars of 5 pixels but only two colours: counting bar i from the left as
            // BarColors[3 - i], bars 0 and 1 have no colour, and bar 2, at pixels 10 to 14, takes
            // BarColors[1], yellow.
            format.BarCount = 3;
            format.BarWidth = 5;
            format.BarColors = { kCyan, kYellow };
        }
    };

    const QImage image = grab(*grid);

    const QRect cell = grid->CellRect(1, 1);
    EXPECT_EQ(image.pixelColor(cell.left() + 12, cell.center().y()), kYellow); // the third bar
    // The first bar has no colour, so the cell's left pixel keeps the plain Base fill instead of
    // failing or using another colour.
    EXPECT_EQ(
        image.pixelColor(cell.left(), cell.center().y()), stored(grid->palette().color(QPalette::Base)));
}

// One row of the table below: the grid colour to set and the colour that the handler's red extra
// lines are expected to show in.
struct LineColourCase
{
    const char *name;
    QColor gridColor;
    QColor expected;
};

class ExtraLines : public ::testing::TestWithParam<LineColourCase>
{
};

TEST_P(ExtraLines, shouldBeGrayOnASilverGrid)
{
    const LineColourCase &c = GetParam();
    auto grid = makeGrid(4, 4);
    grid->SetColor(c.gridColor);
    // The handler asks for red lines under and to the right of cell (2, 2); the expected colour
    // decides whether red survives.
    grid->OnGetCellFormat = [](TSortGrid &, int col, int row, TGridDrawState, int, TFormatOptions &format) {
        if (col == 2 && row == 2) {
            format.BottomLine = true;
            format.RightLine = true;
            format.BottomLineColor = kRed;
            format.RightLineColor = kRed;
        }
    };

    const QImage image = grab(*grid);

    const QRect cell = grid->CellRect(2, 2);
    EXPECT_EQ(countPixels(image, bottomEdge(cell), c.expected), cell.width()) << c.name;
    EXPECT_EQ(countPixels(image, rightEdge(cell), c.expected), cell.height()) << c.name;
}

// The lines turn gray only on a grid that is exactly silver: a grid whose blue is 193 instead of
// 192 keeps them red, as a white grid does.
INSTANTIATE_TEST_SUITE_P(SortGridDrawing, ExtraLines,
    ::testing::Values(LineColourCase { "white grid", Qt::white, kRed },
        LineColourCase { "silver grid", GridColors::silver(), GridColors::gray() },
        LineColourCase { "almost silver", QColor(192, 192, 193), kRed }));

// Which palette role the top and left edges of a data cell take and which role the bottom and
// right edges take, for one bevel style.
struct BevelCase
{
    TCellBevelStyle style;
    QPalette::ColorRole topLeft;
    QPalette::ColorRole bottomRight;
};

class Bevels : public ::testing::TestWithParam<BevelCase>
{
};

TEST_P(Bevels, shouldEdgeDataCellsOnly)
{
    const BevelCase &c = GetParam();
    auto grid = makeGrid(4, 4);
    // The grid colour is set to white before the bevel style is applied in each case.
    grid->SetColor(Qt::white);
    grid->SetBevelStyle(c.style);
    const QPalette &palette = grid->palette();

    const QImage image = grab(*grid);

    const QRect data = grid->CellRect(2, 2);
    // Each edge is sampled at the middle of its side, away from the corners.
    EXPECT_EQ(image.pixelColor(data.left(), data.center().y()), stored(palette.color(c.topLeft)));
    EXPECT_EQ(image.pixelColor(data.center().x(), data.top()), stored(palette.color(c.topLeft)));
    EXPECT_EQ(image.pixelColor(data.right(), data.center().y()), stored(palette.color(c.bottomRight)));
    EXPECT_EQ(image.pixelColor(data.center().x(), data.bottom()), stored(palette.color(c.bottomRight)));
    const QRect fixed = grid->CellRect(0, 2);
    // The fixed cell's right edge stays in FixedColor, so the bevel is drawn on data cells only.
    EXPECT_EQ(image.pixelColor(fixed.right(), fixed.center().y()), stored(grid->FixedColor()));
}

INSTANTIATE_TEST_SUITE_P(SortGridDrawing, Bevels,
    ::testing::Values(BevelCase { cbRaised, QPalette::Light, QPalette::Dark },
        BevelCase { cbLowered, QPalette::Dark, QPalette::Light }));

TEST(SortGridDrawing, shouldWrapANameAndEndItWithAnEllipsis)
{
    auto grid = makeGrid(4, 4);
    // At 90 pixels the name cannot fit on one line; row 1 keeps its default height and row 2 gets
    // 45 pixels, enough for more lines.
    grid->SetColWidthsAbs(2, 90);
    const QString name = QStringLiteral("Cement portlandzki CEM I 42,5R workowany");
    grid->SetCellsAbs(2, 1, name);
    grid->SetCellsAbs(2, 2, name);
    grid->SetRowHeights(2, 45);
    // Only column 2 is drawn as wrapped text; the other columns keep their own cell type.
    grid->OnGetCellType = [](const TSortGrid &, int col, int, int &typ) {
        if (col == 2)
            typ = ctWrapped;
    };
    // The column's font is measured so that the expected pixel positions follow the font actually
    // used for drawing.
    const QFontMetrics fm(grid->ColumnProps(2).Font);

    const QImage image = grab(*grid);

    // A 20-pixel row holds one line, cut with an ellipsis and kept 2 pixels from the edge.
    const QRect one = grid->CellRect(2, 1);
    const auto [first, last] = inkSpan(image, one);
    EXPECT_LE(last, one.right() - 2);
    EXPECT_GE(last, one.right() - 2 - fm.horizontalAdvance(QChar(0x2026)));
    // The text starts one pixel below the cell's top, so its baseline is top + 1 + ascent.
    const int baseline = one.top() + 1 + fm.ascent();
    // The last third of the ellipsis width, ending at the last ink column, must have ink only from
    // 4 pixels above the baseline down, so it holds dots and not full-height letters.
    const int dotsLeft = last - fm.horizontalAdvance(QChar(0x2026)) / 3;
    EXPECT_GE(
        inkRows(image, QRect(dotsLeft, one.top(), last - dotsLeft + 1, one.height())).first, baseline - 4)
        << "the end of the line is dots, not letters";
    // The ink ends within one text line's height, so a 20-pixel row shows no part of a second
    // line.
    EXPECT_LE(inkRows(image, one).second, one.top() + 1 + fm.height());

    // A taller row wraps onto the next lines.
    const QRect tall = grid->CellRect(2, 2);
    // A second line starts one lineSpacing below the first, and some ink must fall there.
    const QRect secondLine(tall.left(), tall.top() + 1 + fm.lineSpacing(), tall.width(), fm.height());
    EXPECT_GT(countInk(image, secondLine), 0);
    EXPECT_LE(inkSpan(image, tall).second, tall.right() - 2);
}

// One case of WrapWithEllipsis: the text, the available width counted in 'x' widths, and the line
// limit.
struct WrapCase
{
    const char *text;
    int widthInChars;
    int maxLines;
    // Lines joined by '|'; a last line ending in '*' is cut: it starts with what is given and
    // ends with an ellipsis, as much of the rest as fits between them.
    const char *expected;
};

class WrapLines : public ::testing::TestWithParam<WrapCase>
{
};

TEST_P(WrapLines, shouldBreakAtWordsAndEllipsizeWhatIsCut)
{
    const WrapCase &c = GetParam();
    application();
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(12);
    const QFontMetrics fm(font);
    // In a monospace font a width of n 'x' advances holds exactly n characters, so the expected
    // breaks can be written in characters: "one two three" is 13 characters against a limit of 10,
    // so it breaks after "two".
    const int width = fm.horizontalAdvance(QString(c.widthInChars, u'x'));
    const QString text = QString::fromUtf8(c.text);

    QStringList lines = WrapWithEllipsis(font, fm, text, width, c.maxLines);

    QStringList expected = QString::fromUtf8(c.expected).split(u'|');
    // A cut last line is only checked by its start, its ellipsis, its source and its width,
    // because how much text fits before the ellipsis depends on the font.
    if (expected.last().endsWith(u'*')) {
        const QString prefix = expected.takeLast().chopped(1);
        const QString last = lines.takeLast();
        EXPECT_TRUE(last.startsWith(prefix)) << last.toStdString();
        EXPECT_TRUE(last.endsWith(QChar(0x2026))) << last.toStdString();
        // What stands between the given start and the ellipsis, trimmed, must be a piece of the
        // original text, so a cut line holds nothing that is not in the text.
        EXPECT_TRUE(text.contains(last.chopped(1).trimmed())) << last.toStdString();
        EXPECT_LE(fm.horizontalAdvance(last), width);
    }
    // The lines before a cut last line, or all lines when nothing is cut, must match exactly; an
    // empty text is expected as one empty line, since "" splits into one empty item.
    EXPECT_EQ(lines.join(u'|'), expected.join(u'|'));
}

INSTANTIATE_TEST_SUITE_P(SortGridDrawing, WrapLines,
    ::testing::Values(WrapCase { "short", 10, 1, "short" },
        WrapCase { "one two three", 10, 2, "one two|three" },
        WrapCase { "one two three four", 10, 2, "one two|three*" },
        WrapCase { "one two three", 10, 1, "one two*" }, WrapCase { "abcdefghijklmnop", 5, 1, "abc*" },
        WrapCase { "", 5, 1, "" }));

TEST(SortGridDrawing, shouldLineUpTabPartsOfLeftAlignedLinesOnly)
{
    auto grid = makeGrid(4, 4);
    grid->SetColWidthsAbs(1, 140);
    grid->SetColWidthsAbs(2, 140);
    grid->SetRowHeights(1, 40);
    // Two lines whose first parts have different widths; "\r\n" separates the lines and '\t'
    // separates the parts of a line.
    const QString text = QStringLiteral("W\t1\r\nWWWW\t2");
    grid->SetCellsAbs(1, 1, text);
    grid->SetCellsAbs(2, 1, text);
    // Column 2 shows the same text aligned to the right, where tab parts are expected not to line
    // up.
    grid->ColumnProps(2).Alignment = taRightJustify;
    const QFontMetrics fm(grid->ColumnProps(1).Font);

    const QImage image = grab(*grid);

    const QRect left = grid->CellRect(1, 1);
    const int lineTop = left.top() + 2;
    // Left-aligned parts after a tab start at the end of the widest first part, "WWWW", measured
    // from the 2-pixel left padding.
    const int x2 = left.left() + 2 + fm.horizontalAdvance(QStringLiteral("WWWW"));
    // The gap runs from one pixel after the first line's "W" to 2 pixels before x2 and must stay
    // empty, since the tab pushes "1" out to x2.
    const QRect gap(left.left() + 2 + fm.horizontalAdvance(QStringLiteral("W")) + 1, lineTop,
        x2 - 2 - (left.left() + 2 + fm.horizontalAdvance(QStringLiteral("W")) + 1), fm.height());
    EXPECT_EQ(countInk(image, gap), 0) << "the first line's tab leaves a gap";
    // The first ink found from one pixel before x2 must lie between x2 and x2 + 3, allowing for
    // the glyph's side bearing.
    const auto [secondPart, unused] = inkSpan(image, QRect(x2 - 1, lineTop, 30, fm.height()));
    EXPECT_GE(secondPart, x2);
    EXPECT_LE(secondPart, x2 + 3);

    const QRect right = grid->CellRect(2, 1);
    // A right-aligned line is drawn as one text against the right edge, so where the left-aligned
    // "W" sits it leaves no ink.
    EXPECT_EQ(countInk(image,
                  QRect(right.left(), lineTop, 2 + fm.horizontalAdvance(QStringLiteral("W")), fm.height())),
        0)
        << "a right-aligned line is one text at the right";
    EXPECT_GE(
        inkSpan(image, QRect(right.left(), lineTop, right.width(), fm.height())).second, right.right() - 8);
}

TEST(SortGridDrawing, shouldAskTheLineFormatPerLineAndPart)
{
    auto grid = makeGrid(3, 3);
    grid->SetColWidthsAbs(1, 150);
    grid->SetRowHeights(1, 40);
    grid->SetCellsAbs(1, 1, QStringLiteral("a\tb\r\nplain"));
    std::vector<std::pair<int, int>> calls;
    grid->OnGetCellLineFormat
        = [&](TSortGrid &, int col, int row, int line, int subline, TGridDrawState, TFormatOptions &format) {
              if (col != 1 || row != 1)
                  return;
              calls.emplace_back(line, subline);
              format.Brush->setColor(line == 2 ? kYellow : QColor(Qt::white));
          };

    const QImage image = grab(*grid);

    // Measuring the tab offset asks every line once, then drawing asks per line and part.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>> { { 1, 0 }, { 2, 0 }, { 1, 0 }, { 1, 1 }, { 2, 0 } }));
    const QRect cell = grid->CellRect(1, 1);
    // The cell's bottom-right pixel lies in the second line's band and is yellow; a pixel near the
    // top, in the first line's band, is not.
    EXPECT_EQ(image.pixelColor(cell.bottomRight()), kYellow);
    EXPECT_NE(image.pixelColor(cell.right(), cell.top() + 3), kYellow);
}

TEST(SortGridDrawing, shouldDrawASpannedRowAsOneCellOfTheSpanColumn)
{
    auto grid = makeGrid(4, 4);
    grid->SetCellsAbs(1, 2, QStringLiteral("S"));
    grid->SetCellsAbs(2, 2, QStringLiteral("XX"));
    grid->SetCellsAbs(3, 2, QStringLiteral("YY"));
    grid->OnGetCellType = [](const TSortGrid &, int col, int row, int &typ) {
        // Cell (1, 2) becomes one cell spanning the rest of its row.
        if (col == 1 && row == 2)
            typ = ctSpanRow;
    };

    const QImage image = grab(*grid);

    // The grid line one pixel left of column 2 is silver in row 1 but missing in row 2, where the
    // spanned cell covers it.
    const int lineX = grid->CellRect(2, 1).left() - 1;
    EXPECT_EQ(image.pixelColor(lineX, grid->CellRect(2, 1).center().y()), GridColors::silver());
    EXPECT_NE(image.pixelColor(lineX, grid->CellRect(1, 2).center().y()), GridColors::silver());
    const QRect spanned = grid->CellRect(1, 2);
    EXPECT_GT(countInk(image, spanned), 0);
    const QRect rest(grid->CellRect(2, 1).left(), spanned.top(), 2 * 51, spanned.height());
    // Only the spanned cell's own text "S" is drawn; the "XX" and "YY" of columns 2 and 3 in the
    // same row must leave no ink.
    EXPECT_EQ(countInk(image, rest), 0) << "the other columns' texts are not drawn";
}

// The colour expected at the right cell's bottom-right corner: the column's lime, the grid colour
// that shows through an unpainted cell, or the left cell's colour.
enum class RightCell
{
    Lime,
    Unpainted,
    LeftCellColour
};

struct ObjectCase
{
    const char *name;
    // The values given to SetObjects for the left and the right cell, which choose how each cell
    // is painted.
    qintptr leftObject;
    qintptr rightObject;
    bool inkInRightCell;
    RightCell background;
};

class ObjectValues : public ::testing::TestWithParam<ObjectCase>
{
};

TEST_P(ObjectValues, shouldLetTextRunOnAndLeaveEmptyCellsUnpainted)
{
    const ObjectCase &c = GetParam();
    auto grid = makeGrid(4, 4);
    // A magenta grid colour shows through wherever a cell is left unpainted.
    grid->SetColor(kMagenta);
    grid->ColumnProps(2).Color = GridColors::lime();
    // Twelve 'M's are too wide for the left cell, so any text running on shows up as ink in the
    // right cell.
    grid->SetCells(1, 1, QStringLiteral("MMMMMMMMMMMM"));
    grid->SetObjects(1, 1, c.leftObject);
    grid->SetObjects(2, 1, c.rightObject);

    const QImage image = grab(*grid);

    const QRect right = grid->CellRect(2, 1);
    EXPECT_EQ(countInk(image, right) > 0, c.inkInRightCell) << c.name;
    const QColor expected = c.background == RightCell::Lime ? GridColors::lime()
        : c.background == RightCell::Unpainted              ? kMagenta
                                                            : stored(grid->ColumnProps(1).Color);
    EXPECT_EQ(image.pixelColor(right.bottomRight()), expected) << c.name;
}

// Going by the table: with right object 1 and left object 0, the right cell is left unpainted;
// with left object 2 the left text runs on into it in the left cell's colour; with right object 0
// the right cell paints over that text in lime.
INSTANTIATE_TEST_SUITE_P(SortGridDrawing, ObjectValues,
    ::testing::Values(ObjectCase { "plain cells", 0, 0, false, RightCell::Lime },
        ObjectCase { "empty cell left unpainted", 0, 1, false, RightCell::Unpainted },
        ObjectCase { "text running on", 2, 1, true, RightCell::LeftCellColour },
        ObjectCase { "text running on is covered", 2, 0, false, RightCell::Lime }));

TEST(SortGridDrawing, shouldHideTextButKeepTheBackground)
{
    auto grid = makeGrid(3, 3);
    grid->ColumnProps(1).Color = GridColors::lime();
    grid->SetCellsAbs(1, 1, QStringLiteral("MMMM"));
    grid->OnGetCellFormat
        = [](TSortGrid &, int, int, TGridDrawState, int, TFormatOptions &format) { format.HideText = 1; };

    const QImage image = grab(*grid);

    const QRect cell = grid->CellRect(1, 1);
    EXPECT_EQ(countInk(image, cell), 0);
    // The fill still covers every pixel of the cell, so hiding the text does not remove the
    // background.
    EXPECT_EQ(countPixels(image, cell, GridColors::lime()), cell.width() * cell.height());
}

TEST(SortGridDrawing, shouldAlignASingleLineVertically)
{
    auto grid = makeGrid(4, 3);
    // A 44-pixel row leaves enough room for the three vertical alignments to place "Mg" at
    // different heights.
    grid->SetRowHeights(1, 44);
    for (int col = 1; col < 4; ++col)
        grid->SetCellsAbs(col, 1, QStringLiteral("Mg"));
    grid->OnGetCellFormat = [](TSortGrid &, int col, int, TGridDrawState, int, TFormatOptions &format) {
        // Column 1 is aligned to the top, column 2 to the middle and column 3 to the bottom.
        format.AlignmentVert = col == 1 ? taTopJustify : col == 2 ? taMiddle : taBottomJustify;
    };

    const QImage image = grab(*grid);

    const int top = inkRows(image, grid->CellRect(1, 1)).first;
    const int middle = inkRows(image, grid->CellRect(2, 1)).first;
    const int bottom = inkRows(image, grid->CellRect(3, 1)).first;
    EXPECT_LT(top, middle);
    EXPECT_LT(middle, bottom);
    // Bottom-aligned text must end inside its cell, not on the line below it.
    EXPECT_LE(inkRows(image, grid->CellRect(3, 1)).second, grid->CellRect(3, 1).bottom());
}

struct SelectionCase
{
    const char *name;
    TGridOptions options;
    bool highlighted;
};

class SelectionColours : public ::testing::TestWithParam<SelectionCase>
{
};

TEST_P(SelectionColours, shouldHighlightTheCurrentCellAsTheOptionsSay)
{
    const SelectionCase &c = GetParam();
    auto grid = makeGrid(4, 4);
    // The case's option is added to makeGrid's line options; with none of the three, the current
    // cell is not highlighted.
    grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | c.options);
    grid->FocusCell(2, 2, true);

    const QImage image = grab(*grid);

    const QColor highlight = stored(grid->palette().color(QPalette::Highlight));
    EXPECT_EQ(image.pixelColor(grid->CellRect(2, 2).bottomRight()) == highlight, c.highlighted) << c.name;
    // Cell (1, 1) is never the current cell, so it must not be highlighted under any option.
    EXPECT_NE(image.pixelColor(grid->CellRect(1, 1).bottomRight()), highlight) << c.name;
}

INSTANTIATE_TEST_SUITE_P(SortGridDrawing, SelectionColours,
    ::testing::Values(SelectionCase { "no options", {}, false },
        SelectionCase { "focus drawn selected", goDrawFocusSelected, true },
        SelectionCase { "range selection", goRangeSelect, true },
        SelectionCase { "row selection", goRowSelect, true }));

// ---- cut texts and the focus mark --------------------------------------------------------

namespace {

const QString kBigTotal = QStringLiteral("22 698 517 688,10");

// Data columns 1 to 3 are 60 pixels wide and aligned right, so a long number cannot fit in any of
// them.
std::unique_ptr<TSortGrid> makeNumberGrid()
{
    auto grid = makeGrid(4, 4);
    for (int colAbs = 1; colAbs < 4; ++colAbs) {
        grid->SetColWidthsAbs(colAbs, 60);
        grid->ColumnProps(colAbs).Alignment = taRightJustify;
    }
    return grid;
}

// A copy of the cell's pixels, so two cells can be compared as whole images with QImage's
// equality.
QImage cellImage(const QImage &image, const QRect &cell)
{
    return image.copy(cell);
}

} // namespace

TEST(SortGridDrawing, shouldDrawANumberTooWideForItsCellAsHashesFillingIt)
{
    auto grid = makeNumberGrid();
    const QFontMetrics fm(grid->ColumnProps(1).Font);
    // As many hashes as fit in 60 - 5 pixels, at least one: with a 7-pixel '#', 55 / 7 gives 7
    // hashes.
    const QString hashes(std::max(1, (60 - 5) / fm.horizontalAdvance(u'#')), u'#');
    grid->SetCellsAbs(1, 1, kBigTotal);
    grid->SetCellsAbs(2, 1, hashes);
    grid->SetCellsAbs(3, 1, QStringLiteral("688,10"));

    const QImage image = grab(*grid);

    // The cut total must be pixel-equal to a cell that really holds those hashes, so it is shown
    // as hashes filling the cell, never as a part of the number.
    EXPECT_EQ(cellImage(image, grid->CellRect(1, 1)), cellImage(image, grid->CellRect(2, 1)))
        << "the cut total looks like a cell of hashes";
    EXPECT_TRUE(grid->IsCellTextCut(1, 1));
    EXPECT_FALSE(grid->IsCellTextCut(2, 1));
    EXPECT_FALSE(grid->IsCellTextCut(3, 1));
    const QRect fitting = grid->CellRect(3, 1);
    EXPECT_GE(inkSpan(image, fitting).second, fitting.right() - 6)
        << "a number that fits stays right-aligned";
}

TEST(SortGridDrawing, shouldShowTheWholeCutTextInTheHint)
{
    auto grid = makeNumberGrid();
    grid->SetDefaultHint(QStringLiteral("domyślna"));
    grid->SetCellsAbs(1, 1, kBigTotal);
    grid->SetCellsAbs(1, 2, QStringLiteral("12,50"));

    // The hint is read while the mouse is still over the cut cell, before it moves on.
    sendMouse(grid->viewport(), QEvent::MouseMove, grid->CellRect(1, 1).center(), Qt::NoButton);
    const QString overCut = grid->Hint();
    const QRect cutRect = grid->HintRect();
    sendMouse(grid->viewport(), QEvent::MouseMove, grid->CellRect(1, 2).center(), Qt::NoButton);

    EXPECT_EQ(overCut, kBigTotal);
    // The hint's rectangle is the cell grown by one pixel on each side.
    EXPECT_EQ(cutRect, grid->CellRect(1, 1).adjusted(-1, -1, 1, 1));
    // Over a cell whose text fits, the grid's default hint comes back.
    EXPECT_EQ(grid->Hint(), QStringLiteral("domyślna"));
}

// One case of FitCellLine: the text, its alignment, the width in 'x' widths and what the fit must
// show.
struct FitCase
{
    const char *name;
    const char *text;
    TAlignment alignment;
    int widthInChars;
    bool cut;
    // What is drawn: the text itself, hashes, or the text's start and an ellipsis.
    enum class Shows
    {
        Text,
        Hashes,
        StartAndEllipsis
    } shows;
};

class CellFit : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(CellFit, shouldNeverShowANumberAsAnotherOne)
{
    const FitCase &c = GetParam();
    application();
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(12);
    const QFontMetrics fm(font);
    // The width is widthInChars 'x' advances plus 5 pixels, the same 5 that the hash count above
    // subtracts from the column width.
    const int width = fm.horizontalAdvance(QString(c.widthInChars, u'x')) + 5;
    const QString text = QString::fromUtf8(c.text);

    const CellLineFit fit = FitCellLine(fm, text, width, c.alignment);

    EXPECT_EQ(fit.cut, c.cut) << c.name;
    EXPECT_GE(fit.x, 0) << c.name;
    // The drawn text must end within the width whenever the case is cut or shows something other
    // than the text; every row of the table below meets this condition.
    if (c.shows != FitCase::Shows::Text || !c.cut) {
        EXPECT_LE(fit.x + fm.horizontalAdvance(fit.text), width) << c.name;
    }
    switch (c.shows) {
    case FitCase::Shows::Text:
        EXPECT_EQ(fit.text, text) << c.name;
        break;
    case FitCase::Shows::Hashes:
        // A cut number becomes exactly widthInChars hashes, whatever its alignment, so no shorter
        // number is ever shown in its place.
        EXPECT_EQ(fit.text, QString(c.widthInChars, u'#')) << c.name;
        break;
    case FitCase::Shows::StartAndEllipsis:
        EXPECT_TRUE(fit.text.endsWith(QChar(0x2026))) << c.name;
        // A cut name keeps its start and ends in an ellipsis, so what is shown is always a prefix
        // of the text.
        EXPECT_TRUE(text.startsWith(fit.text.chopped(1))) << c.name;
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(SortGridDrawing, CellFit,
    ::testing::Values(FitCase { "fits", "688,10", taRightJustify, 10, false, FitCase::Shows::Text },
        FitCase { "total too wide", "22 698 517 688,10", taRightJustify, 10, true, FitCase::Shows::Hashes },
        FitCase { "six-digit id with its dot", "123456.", taRightJustify, 5, true, FitCase::Shows::Hashes },
        FitCase { "left-aligned number", "-1 234,5", taLeftJustify, 4, true, FitCase::Shows::Hashes },
        FitCase { "centred date", "12.3.2024", taCenter, 6, true, FitCase::Shows::Hashes },
        FitCase { "right-aligned name", "Cement portlandzki", taRightJustify, 10, true,
            FitCase::Shows::StartAndEllipsis },
        FitCase { "left-aligned name", "Cement portlandzki", taLeftJustify, 10, true,
            FitCase::Shows::StartAndEllipsis },
        FitCase { "left-aligned invoice number", "FV 336/02/2004", taLeftJustify, 11, true,
            FitCase::Shows::StartAndEllipsis }));

// The current cell is drawn in the selection colours, but not while its editor is shown
// over it: the editor is the cell then, in the cell's own colours.
TEST(SortGridDrawing, shouldLeaveTheCurrentCellUnderAShownEditorInItsOwnColours)
{
    // makeSortGrid is used directly, keeping the grid's own options and focus instead of
    // makeGrid's.
    auto grid = makeSortGrid(4, 4);
    // Without a range selection, which would colour the cell as a selected one.
    grid->SetOptions((grid->Options() | goEditing | goDrawFocusSelected) & ~TGridOptions(goRangeSelect));
    grid->FocusCell(2, 2, true);
    const QRect cell = grid->CellRect(2, 2);
    // The pixel checked is 3 pixels inside the cell's bottom-right corner, clear of its edges.
    const QPoint inside(cell.right() - 3, cell.bottom() - 3);
    // Each call renders the viewport afresh, so the checks before, during and after editing each
    // see the current state.
    const auto cellColour = [&] {
        QImage image(grid->viewport()->size(), QImage::Format_RGB32);
        grid->viewport()->render(&image, {}, {}, QWidget::DrawWindowBackground); // the editor left out
        return image.pixelColor(inside);
    };
    const QColor highlight = stored(grid->palette().color(QPalette::Highlight));

    EXPECT_EQ(cellColour(), highlight);
    grid->ShowEditor();
    // A failed ShowEditor stops the test here, because the colour checks after it would mean
    // nothing.
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_NE(cellColour(), highlight);
    EXPECT_EQ(cellColour(), stored(grid->ColumnProps(2).Color));
    grid->HideEditor();
    // Hiding the editor brings the highlight back, so the current cell's colour follows the
    // editor's state both ways.
    EXPECT_EQ(cellColour(), highlight);
}

TEST(SortGridDrawing, shouldFrameTheFocusedCellInTheDefaultStyle)
{
    for (const bool focused : { false, true }) {
        auto grid = makeSortGrid(4, 4);
        // The cell is made current first and the focus is then cleared, so each round starts
        // without focus.
        grid->FocusCell(2, 2, true);
        grid->clearFocus();
        if (focused) {
            // The window is made active before setFocus, and processEvents delivers the focus
            // events before the grid is grabbed.
            QApplication::setActiveWindow(grid.get());
            grid->setFocus();
            QApplication::processEvents();
            ASSERT_TRUE(grid->hasFocus());
        }

        const QImage image = grab(*grid);

        const QRect cell = grid->CellRect(2, 2);
        const QColor mark = stored(grid->palette().color(QPalette::Text));
        // The frame is 2 pixels thick: the top and bottom strips take two full rows, and the side
        // strips skip those rows so no corner pixel is counted twice.
        const int framePixels = countPixels(image, QRect(cell.left(), cell.top(), cell.width(), 2), mark)
            + countPixels(image, QRect(cell.left(), cell.bottom() - 1, cell.width(), 2), mark)
            + countPixels(image, QRect(cell.left(), cell.top() + 2, 2, cell.height() - 4), mark)
            + countPixels(image, QRect(cell.right() - 1, cell.top() + 2, 2, cell.height() - 4), mark);
        // For a cell 60 wide and 20 high: 2 * 2 * 60 + 2 * 2 * 16 = 304 pixels, all of which must
        // show the mark for a closed frame.
        const int perimeter = 2 * 2 * cell.width() + 2 * 2 * (cell.height() - 4);
        if (focused)
            EXPECT_EQ(framePixels, perimeter) << "a closed frame";
        else
            EXPECT_EQ(framePixels, 0);
        const QRect other = grid->CellRect(1, 1);
        // Another cell has no mark on its top rows, whether or not the grid has focus.
        EXPECT_EQ(countPixels(image, QRect(other.left(), other.top(), other.width(), 2), mark), 0);
    }
}
