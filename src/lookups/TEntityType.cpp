/*
 * Builds the titles lookup from a description like the other lookups, then narrows it in the
 * constructor. The update bar shows only Edit, Insert, Post and Cancel, and a before-delete
 * handler warns on every delete and refuses any delete of titles 3 to 5.
 */
#include "TEntityType.h"

#include "Dataset.h"
#include "DbBars.h"
#include "Errors.h"
#include "UiService.h"

LookupScreenConfig TEntityType::screenConfig()
{
    DatasetDef def;
    def.name = QStringLiteral("IB_Query1");
    def.select = QStringLiteral("select * from e_type");
    def.orderBy = QStringLiteral("description");
    def.keyColumns = {QStringLiteral("E_TYPE_ID")};
    def.updateTable = QStringLiteral("E_TYPE");
    def.recordName = QStringLiteral("title");
    def.generatorColumn = QStringLiteral("E_TYPE_ID");
    def.generator = QStringLiteral("GEN_E_TYPE_ID");
    def.columns << lookupColumn(QStringLiteral("DESCRIPTION"),
                                QStringLiteral("   Titles   (Manager, Owner, Leasing Agent, etc.)"), 250);
    ColumnDef key;
    key.name = QStringLiteral("E_TYPE_ID");
    key.hidden = true;
    def.columns << key;
    // The confirmation text itself already urges the user to cancel the delete.
    def.deletePrompt = {
        QStringLiteral("WARNING:  Please DO NOT DELETE items from this Titles screen, important "
                       "settings could be damaged.  Press \"CANCEL\" now.")};
    return {QStringLiteral("EntityType"),    QStringLiteral("Titles  (Manager, Owner, Leasing Agent, etc.)"),
            QStringLiteral("Titles"),        def,
            {QStringLiteral("DESCRIPTION")}, {QStringLiteral("qInFullNameInfoPersonTitle")}};
}

TEntityType::TEntityType() : TLookupScreen<TEntityType>(screenConfig())
{
    IB_UpdateBar1->setButtons(DbUpdateBar::Edit | DbUpdateBar::Insert | DbUpdateBar::Post |
                              DbUpdateBar::Cancel);
    // The handler is added with +=, which keeps any other beforeDelete handlers in place.
    IB_Query1->beforeDelete += [](Dataset& q) {
        // The warning appears on every delete, whatever the title. For example, deleting title 7
        // warns and then goes ahead, while deleting title 4 warns and is then abandoned by
        // throwing Abort.
        ui().message(QStringLiteral("WARNING:  Please DO NOT DELETE items from this Titles screen."),
                     appTitle(), MsgIcon::Warning);
        // The fixed roles stay whatever the answer was.
        if (isFixedRole(q.asInt(QStringLiteral("E_TYPE_ID"))))
            throw Abort();
    };
}
