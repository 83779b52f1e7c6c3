#pragma once

#include "output/cell_value.h"

class MaterialBaseModel;
class TElementy;

// A cell of the material base table with its number or date beside the text: the
// quantity, price and value columns and the totals hold numbers (with the decimals
// the cell shows), the two date columns dates; every other cell, and a number cell
// left empty by the view's rules, is its text.
CellValue MaterialCellValue(const MaterialBaseModel &model, const TElementy &elements, int column, int row);
