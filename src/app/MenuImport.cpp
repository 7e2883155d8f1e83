/*
 * Builds the hidden "Import" menu with one item that goes to notBuiltHere.
 */
#include "MenuImport.h"

QList<MenuRow> importMenuRows()
{
    return {
        subMenu("Import1", "", "Import", MenuShown::Hidden),
        menuItem("Importpropertydata1", "Import1", "Import Property Data", notBuiltHere("Import Property Data")),
    };
}
