#pragma once

#include "base_window/material_base_model.h"
#include "bench/export_generator.h"
#include "data/elementy.h"

// The cached tab-separated file of `positions` positions opened as the window opens it:
// every site shown, no filter, the ranks for the sorts ready.
struct OpenedBase
{
    explicit OpenedBase(int positions)
    {
        model.load({ cachedExportFile(positions, ExportLayout::TabSeparated) });
        model.selectInitialSite();
        model.finishPreparation();
    }
    TElementy elements;
    MaterialBaseModel model { elements };
};
