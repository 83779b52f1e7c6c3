/*
 * Turns a model cell into a CellValue that carries its number or date beside the text the model
 * shows. The title row and empty texts stay text. In the totals row, the value, minus value and
 * quantity cells hold the model's totals, and the price cell holds plus value divided by quantity.
 * In data rows, the cells hold the element's signed quantity, price, signed value or its negation,
 * or one of its two dates.
 */
#include "base_window/material_cell_value.h"

#include "base_window/material_base_model.h"
#include "data/elementy.h"

CellValue MaterialCellValue(const MaterialBaseModel &model, const TElementy &elements, int column, int row)
{
    QString text = model.cellText(column, row);
    // An empty text means the rules leave the cell blank, so no number is attached even in a
    // numeric column.
    if (row <= 0 || text.isEmpty())
        return CellValue::ofText(std::move(text));
    if (row == model.totalsRow()) {
        switch (column) {
        case ColWartosc:
            return CellValue::ofNumber(model.PlusValueTotal(), 2, true, std::move(text));
        case ColMinusWartosc:
            return CellValue::ofNumber(model.MinusValueTotal(), 2, true, std::move(text));
        case ColIlosc:
            return CellValue::ofNumber(model.QuantityTotal(), 2, true, std::move(text));
        case ColCena:
            // Example: a plus value total of 1000 over a quantity total of 40 gives a price of 25.
            return CellValue::ofNumber(
                model.PlusValueTotal() / model.QuantityTotal(), 2, true, std::move(text));
        default:
            return CellValue::ofText(std::move(text));
        }
    }
    const int32_t position = model.elementAt(row);
    // Position 0 stands for the title and totals rows, which have no element.
    if (position == 0)
        return CellValue::ofText(std::move(text));
    const TElement &e = elements.at(position);
    switch (column) {
    case ColIlosc:
        return CellValue::ofNumber(e.IloscZeZnakiem(), 3, false, std::move(text));
    case ColCena:
        return CellValue::ofNumber(e.Cena, 2, false, std::move(text));
    case ColWartosc:
        return CellValue::ofNumber(e.WartoscZeZnakiem(), 2, true, std::move(text));
    case ColMinusWartosc:
        // The minus column negates the signed value, so a signed value of -150 becomes 150.
        return CellValue::ofNumber(-e.WartoscZeZnakiem(), 2, true, std::move(text));
    case ColDataDokZewn:
        return CellValue::ofDate(e.DataDokZewn, std::move(text));
    case ColDataDokumentu:
        return CellValue::ofDate(e.DataDokumentu, std::move(text));
    default:
        return CellValue::ofText(std::move(text));
    }
}
