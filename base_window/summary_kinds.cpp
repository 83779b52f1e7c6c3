/*
 * Gives each document-kind text a summary kind, with returns taking precedence over the trimmed,
 * upper-cased "PZ" and "RW" names, and rounds sums to six decimals.
 */
#include "base_window/summary_kinds.h"

#include "data/elementy.h"
#include "data/text_utils.h"

#include <QByteArray>

#include <cmath>

std::vector<uint8_t> SummaryKindsOf(const TextDictionary &kinds)
{
    std::vector<uint8_t> kindOf(kinds.size(), KindOther);
    for (uint32_t id = 0; id < kinds.size(); ++id) {
        if (TElement::isReturnKind(kinds.text(id))) {
            kindOf[id] = KindZW;
            continue;
        }
        const QByteArray kind = TrimView(kinds.text(id)).toByteArray().toUpper();
        if (kind == "PZ")
            kindOf[id] = KindPZ;
        else if (kind == "RW")
            kindOf[id] = KindRW;
    }
    return kindOf;
}

double CleanedSum(double value)
{
    const double rounded = std::round(value * 1e6) / 1e6;
    // Rounding a tiny negative sum gives -0, which equals 0 here and is returned as +0.
    return rounded == 0 ? 0.0 : rounded;
}
