/*
 * Turns typed date text into a QDate and back, and checks the panel's two date bounds for a
 * reversed range. ParseFinishedDate tries the whole forms first, so a four-digit year wins over
 * the short forms.
 */
#include "base_window/filter_dates.h"

#include <QRegularExpression>

std::optional<QDate> ParseTypedDate(const QString &text)
{
    // The backreference \2 makes both separators the same: "1.3.2024" and "1/3/2024" match,
    // "1.3/2024" does not.
    static const QRegularExpression dayFirst(
        QStringLiteral("^\\s*(\\d{1,2})([./-])(\\d{1,2})\\2(\\d{4})\\s*$"));
    static const QRegularExpression yearFirst(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    QDate date;
    if (const QRegularExpressionMatch m = dayFirst.match(text); m.hasMatch())
        date = QDate(m.captured(4).toInt(), m.captured(3).toInt(), m.captured(1).toInt());
    else if (const QRegularExpressionMatch iso = yearFirst.match(text); iso.hasMatch())
        date = QDate(iso.captured(1).toInt(), iso.captured(2).toInt(), iso.captured(3).toInt());
    // QDate rejects impossible days, so "31.2.2024" gives nothing, as does text that matched
    // neither pattern.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDate> ParseFinishedDate(const QString &text, QDate today)
{
    if (const std::optional<QDate> whole = ParseTypedDate(text))
        return whole;
    static const QRegularExpression shortYear(
        QStringLiteral("^\\s*(\\d{1,2})([./-])(\\d{1,2})\\2(\\d{2})\\s*$"));
    // The optional \2? takes one trailing separator of the same kind, so "5.3." and "5.3" both
    // give 5 March of today's year.
    static const QRegularExpression noYear(QStringLiteral("^\\s*(\\d{1,2})([./-])(\\d{1,2})\\2?\\s*$"));
    QDate date;
    if (const QRegularExpressionMatch m = shortYear.match(text); m.hasMatch()) {
        const int yy = m.captured(4).toInt();
        // Two-digit years pivot at 30: "1.3.95" gives 1995, "1.3.20" gives 2020.
        date = QDate(yy >= 30 ? 1900 + yy : 2000 + yy, m.captured(3).toInt(), m.captured(1).toInt());
    } else if (const QRegularExpressionMatch d = noYear.match(text); d.hasMatch()) {
        date = QDate(today.year(), d.captured(3).toInt(), d.captured(1).toInt());
    }
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString TypedDateText(QDate date)
{
    return date.toString(QStringLiteral("d.M.yyyy"));
}

bool IsDateRangeReversed(const FilterPanel &panel, QDate today)
{
    if (!panel.dateFromChecked || !panel.dateToChecked)
        return false;
    // An invalid bound counts as today, so an empty ticked "from" with a past "to" is reversed.
    const QDate from = panel.dateFrom.isValid() ? panel.dateFrom : today;
    const QDate to = panel.dateTo.isValid() ? panel.dateTo : today;
    return from > to;
}
