/*
 * Builds a generic list-form editor for one violation lookup table from a row of settings picked
 * by the Kind value: table, key and description columns, captions and window style. The
 * constructor passes those settings to TGenericListForm and opens the table; show creates one
 * editor and hands it to showAndFree.
 */
#include "TViolationLookupEditor.h"

namespace {

struct EditorConfig {
    const char* objectName;
    const char* caption;
    const char* table;
    const char* key;
    const char* description;
    const char* label;
    bool borderIcons;
};

// Indexed directly by Kind, so the rows must stay in the enum's order: ViolationTypes,
// PlannedActions, PoliceActions, ResidentStatus.
const EditorConfig kEditors[] = {
    {"ViolationTypesDlg", "Types of Violations", "VIOLATION_TYPES", "VIOLATION_TYPE_ID", "DESCRIPTION",
     "Violation Type Description", true},
    {"ViolationActionsDlg", "Violation Actions", "VIOLATION_ACTIONS", "VIOLATION_ACTION_ID", "VIOLATION_ACTION_DESC",
     "Violation Action Description", true},
    {"ViolationPoliceActionsDlg", "Police Actions", "VIOLATION_POLICE_ACTIONS", "VIOLATION_ACTION_ID",
     "VIOLATION_ACTION_DESC", "Violation Action Description", true},
    {"ResidentStatusDlg", "Resident Status Codes", "RESIDENT_STATUS", "RESIDENT_STATUS_ID", "DESCRIPTION",
     "Resident Status", false},
};

} // namespace

TViolationLookupEditor::TViolationLookupEditor(Kind kind, QWidget* owner) : TGenericListForm(owner)
{
    const EditorConfig& c = kEditors[kind];
    const QString key = QLatin1String(c.key);
    const QString desc = QLatin1String(c.description);
    setObjectName(QLatin1String(c.objectName));
    setWindowTitle(QLatin1String(c.caption));
    Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
    // Without border icons the window keeps its title bar but drops Qt's default system buttons;
    // of the four rows, only resident status is set this way.
    if (!c.borderIcons)
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    setWindowFlags(flags);
    // All four tables take new keys from GEN_VIOLATION_ID; for PlannedActions the link reads
    // VIOLATION_ACTION_ID=GEN_VIOLATION_ID.
    SetGeneratorLinks({key + QStringLiteral("=GEN_VIOLATION_ID")});
    SetFieldsDisplayLabel({desc + QLatin1Char('=') + QLatin1String(c.label)});
    // The key column gets width 0 and the description 200, for example VIOLATION_TYPE_ID=0 and
    // DESCRIPTION=200 for violation types.
    SetFieldsDisplayWidth({key + QStringLiteral("=0"), desc + QStringLiteral("=200")});
    OpenTable(QLatin1String(c.table), desc);
}

void TViolationLookupEditor::show(Kind kind, QWidget* owner)
{
    showAndFree(new TViolationLookupEditor(kind, owner));
}
