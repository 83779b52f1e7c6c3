#include "output/csv_export.h"

#include "common/qt_print.h"

#include <gtest/gtest.h>

TEST(CsvLine, numbersUngroupedWithTheLocaleSeparatorAndTextsQuotedOnlyWhenNeeded)
{
    struct Case
    {
        const char *name;
        CellValue cell;
        QByteArray expected;
    };
    const Case cases[] = {
        { "plain text", CellValue::ofText(QStringLiteral("Cegła pełna")), "Cegła pełna" },
        { "index keeps its zeros", CellValue::ofText(QStringLiteral("00123")), "00123" },
        { "semicolon", CellValue::ofText(QStringLiteral("a;b")), "\"a;b\"" },
        { "quote", CellValue::ofText(QStringLiteral("rura 6\"")), "\"rura 6\"\"\"" },
        { "line break", CellValue::ofText(QStringLiteral("dwie\r\nlinie")), "\"dwie\r\nlinie\"" },
        { "comma is no separator", CellValue::ofText(QStringLiteral("1,5 m")), "1,5 m" },
        { "grouped value", CellValue::ofNumber(1234567.891, 2, true, QStringLiteral("1 234 567,89")),
            "1234567,89" },
        { "quantity", CellValue::ofNumber(-2.5, 3, false, QStringLiteral("-2,500")), "-2,500" },
        { "date as shown", CellValue::ofDate(37681, QStringLiteral("1.3.2003")), "1.3.2003" },
        { "empty", CellValue::ofText(QString()), "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(CsvLine({ c.cell }, QLatin1Char(',')), c.expected + "\r\n") << c.name;
    EXPECT_EQ(CsvLine({ CellValue::ofText(QStringLiteral("a")), CellValue::ofNumber(0.5, 2, true, {}),
                          CellValue::ofText(QString()) },
                  QLatin1Char('.')),
        QByteArray("a;0.50;\r\n"));
}
