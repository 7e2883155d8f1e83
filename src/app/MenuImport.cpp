#include "MenuImport.h"

#include "TImportDlg.h"

QList<MenuRow> importMenuRows()
{
    using K = MenuRow::Kind;
    return {
        {K::Menu,
         QStringLiteral("Import1"),
         {},
         QStringLiteral("Import"),
         {},
         MenuShown::Hidden,
         MenuEnabled::SignedOn,
         {},
         {}},
        {K::Item,
         QStringLiteral("Importpropertydata1"),
         QStringLiteral("Import1"),
         QStringLiteral("Import Property Data"),
         {},
         MenuShown::Yes,
         MenuEnabled::Yes,
         {},
         [](TMainForm&) { TImportDlg::Run(); }},
    };
}
