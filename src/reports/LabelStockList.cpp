/*
 * Supplies the fixed list of label stock names that all label screens share, and fills a combo box
 * from it. The list is built once, on the first call, and every later call returns that same list
 * by reference, so the screens never hold separate copies.
 */
#include "LabelStockList.h"

#include <QComboBox>

const QStringList& LabelStockList()
{
    // A function-local static is initialised once, on first use, and C++ makes that initialisation
    // thread-safe. Its order is the order the screens show. A layout's stock is matched against
    // these texts exactly by findText, so a stock spelled differently selects nothing.
    static const QStringList names = {
        "Avery 2160", "Avery 2162", "Avery 2163", "Avery 2180", "Avery 2181", "Avery 2186",
        "Avery 2660", "Avery 2662", "Avery 2663", "Avery 5066", "Avery 5095", "Avery 5096",
        "Avery 5097", "Avery 5160", "Avery 5161", "Avery 5162", "Avery 5163", "Avery 5164",
        "Avery 5165", "Avery 5167", "Avery 5196", "Avery 5197", "Avery 5198", "Avery 5199 FACE",
        "Avery 5199 SPINE", "Avery 5260", "Avery 5261", "Avery 5262", "Avery 5263", "Avery 5264",
        "Avery 5265", "Avery 5266", "Avery 5267", "Avery 5293", "Avery 5294", "Avery 5295",
        "Avery 5305", "Avery 5309", "Avery 5315", "Avery 5361", "Avery 5362", "Avery 5361 SINGLE",
        "Avery 5362 SINGLE", "Avery 5364", "Avery 5364S", "Avery 5366", "Avery 5371", "Avery 5372",
        "Avery 5376", "Avery 5377", "Avery 5383", "Avery 5390", "Avery 5883", "Avery 5384",
        "Avery 5392", "Avery 5385", "Avery 5386", "Avery 5388", "Avery 5389", "Avery 5667",
        "Avery 5660", "Avery 5930", "Avery 5661", "Avery 5662", "Avery 5663", "Avery 5664",
        "Avery 5766", "Avery 5824", "Avery 5836 LABEL", "Avery 5836 TAB", "Avery 5837 LABEL",
        "Avery 5837 TAB", "Avery 5838 LABEL", "Avery 5838 TAB", "Avery 5848 LABEL", "Avery 5848 TAB",
        "Avery 5849 LABEL", "Avery 5849 TAB", "Avery 5855 LABEL", "Avery 5855 TAB", "Avery 5839",
        "Avery 5840", "Avery 5841", "Avery 5842", "Avery 5843", "Avery 5844", "Avery 5845",
        "Avery 5866", "Avery 5895 BADGE", "Avery 5895 SPINE", "Avery 5896", "Avery 5897", "Avery 5911",
        "Avery 5927", "Avery 5920", "Avery 5922", "Avery 5923", "Avery 5963", "Avery 5932",
        "Avery 5395", "Avery 5966", "Avery 6460", "Avery 6464", "Avery 6466", "Avery 6490",
        "Avery 8160", "Avery 8161", "Avery 8162", "Avery 8163", "Avery 8164", "Avery 8165",
        "Avery 8166", "Avery 8167", "Avery 8196", "Avery 8315", "Avery 8316 PORTRAIT",
        "Avery 8316 LANDSCAPE", "Avery 8371", "Avery 8372", "Avery 8376", "Avery 8377", "Avery 8460",
        "Avery 8462", "Avery 8463", "Avery 8660", "Avery 8662", "Avery 8663", "Avery 8920",
        "Avery 8922", "Avery 8923", "Avery 8927", "Avery 8930", "Avery 8932", "Avery 12_294",
        "Avery 12_295", "Avery 12_296", "Avery 12_297",
    };
    return names;
}

void FillLabelStockList(QComboBox* combo)
{
    // Clearing first lets prepare run any number of times without duplicating entries.
    // LabelStockControls blocks the combo's signals around this call.
    combo->clear();
    combo->addItems(LabelStockList());
}
