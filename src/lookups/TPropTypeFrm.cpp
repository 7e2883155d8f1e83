#include "TPropTypeFrm.h"

#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Errors.h"
#include "Guard.h"
#include "UiService.h"

#include <QKeyEvent>
#include <QToolButton>

namespace {
constexpr int kSqlForeignKey = -530;
constexpr long kGdsForeignKey = 335544466L;
} // namespace

LookupScreenConfig TPropTypeFrm::screenConfig()
{
    DatasetDef def;
    def.name = QStringLiteral("IB_Query1");
    def.select = QStringLiteral("select * from prop_type");
    def.orderBy = QStringLiteral("type_name");
    def.keyColumns = {QStringLiteral("TYPE_ID")};
    def.updateTable = QStringLiteral("PROP_TYPE");
    def.recordName = QStringLiteral("property type");
    def.generatorColumn = QStringLiteral("TYPE_ID");
    def.generator = QStringLiteral("GEN_TYPE_ID");
    def.columns << lookupColumn(QStringLiteral("TYPE_NAME"),
                                QStringLiteral("                    Property Type "), 200);
    // A type code, where the table has one, titled as a person would call it.
    ColumnDef code;
    code.name = QStringLiteral("TYPE_CODE");
    code.caption = QStringLiteral("Type Code");
    def.columns << code;
    ColumnDef key;
    key.name = QStringLiteral("TYPE_ID");
    key.hidden = true;
    def.columns << key;
    return {QStringLiteral("PropTypeFrm"),
            QStringLiteral("Property Types"),
            QStringLiteral("Types (of Properties)"),
            def,
            {QStringLiteral("TYPE_NAME"), QStringLiteral("TYPE_CODE")},
            {QStringLiteral("qPropType")}};
}

TPropTypeFrm::TPropTypeFrm() : TLookupScreen<TPropTypeFrm>(screenConfig())
{
    // A type code, where the table has one, is kept in upper case, one
    // character for one as the database's own: "ß" stays, the length holds.
    IB_Query1->beforePost += [](Dataset& q) {
        if (q.hasColumn(QStringLiteral("TYPE_CODE")) && !q.isNull(QStringLiteral("TYPE_CODE")))
            q.setValue(QStringLiteral("TYPE_CODE"), UpperAsDatabase(q.asString(QStringLiteral("TYPE_CODE"))));
    };
    // Both ways of deleting go through deleteCurrentType.
    IB_UpdateBar1->setAction(IB_UpdateBar1->button(DbUpdateBar::Delete),
                             [this](Dataset&) { deleteCurrentType(); });
    IB_Grid1->installEventFilter(this);
    IB_Grid1->delegate()->setUpperCase(QStringLiteral("TYPE_CODE"));
}

bool TPropTypeFrm::isForeignKeyRefusal(const DbError& e)
{
    return e.sqlCode() == kSqlForeignKey || e.gdsCode() == kGdsForeignKey;
}

void TPropTypeFrm::deleteCurrentType()
{
    try {
        IB_Query1->remove();
    } catch (const DbError& e) {
        if (!isForeignKeyRefusal(e))
            throw;
        ui().message(QStringLiteral("Can't delete a property type"), appTitle());
    }
}

bool TPropTypeFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == IB_Grid1 && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // An open cell editor gets its keys itself, so this is the grid's own Ctrl+Del.
        if (ke->key() == Qt::Key_Delete && (ke->modifiers() & Qt::ControlModifier)) {
            runGuarded([this] { deleteCurrentType(); });
            return true;
        }
    }
    return TLookupScreen<TPropTypeFrm>::eventFilter(watched, event);
}
