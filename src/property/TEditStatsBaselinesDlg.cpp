/*
 * Builds a dialog that edits the three statistics baseline columns of the property dataset
 * returned by `propertyRow()`, using data-bound line edits. The save and cancel buttons are given
 * to the `EditingDialog` base, and `saveStep` is the override that writes the row back. The edits,
 * the columns in `baselineColumns()` and `saveStep` all go through the same `Dataset`, so the row
 * that is posted is the one the edits were bound to when the dialog was built.
 */
#include "TEditStatsBaselinesDlg.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbControls.h"
#include "Guard.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Returns null while `DM1` does not exist. In that case the edits are bound to a null dataset, and
// `saveStep` returns without doing anything.
Dataset* propertyRow() { return DM1 ? DM1->qProperty : nullptr; }

const QString kNote =
    QStringLiteral("  This is where you establish your Baseline / Comparison / Starting Point Numbers  ");

} // namespace

const QStringList& TEditStatsBaselinesDlg::baselineColumns()
{
    // The list is built once, on the first call. Its order is the order in which the constructor
    // uses it: index 0 is calls for service, 1 is reports and 2 is arrests.
    static const QStringList c = {QStringLiteral("BASELINE_CALLS_FOR_SERVICE"), QStringLiteral("BASELINE_REPORTS"),
                                  QStringLiteral("BASELINE_ARRESTS")};
    return c;
}

TEditStatsBaselinesDlg::TEditStatsBaselinesDlg(QWidget* owner)
    : EditingDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("EditStatsBaselinesDlg"));
    setWindowTitle(QStringLiteral("Edit Stats for This Property"));

    auto* top = new QLabel(QStringLiteral("Edit Stats Baselines for This Property"), this);
    top->setObjectName(QStringLiteral("Panel1"));
    top->setAlignment(Qt::AlignCenter);
    top->setMinimumHeight(36);
    top->setFrameShape(QFrame::Panel);
    top->setFrameShadow(QFrame::Raised);
    QFont f = top->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    top->setFont(f);

    auto* box = new QGroupBox(QStringLiteral("Stats Baselines for This Property"), this);
    box->setObjectName(QStringLiteral("gbStatsBaselines"));
    box->setStyleSheet(QStringLiteral("QGroupBox#gbStatsBaselines { background-color: #C0C0C0; }"));
    auto* form = new QFormLayout(box);
    auto* note = new QLabel(kNote, box);
    note->setObjectName(QStringLiteral("lblBaselinesNote"));
    note->setWordWrap(true);
    form->addRow(note);
    // Each call creates one bound edit in the group box, adds it as a captioned form row below the
    // note, and returns it so it can be stored in the matching public member. It captures `box`
    // and `form` by reference, so it is only valid inside the constructor.
    auto field = [&](const QString& name, const QString& caption, const QString& column) {
        auto* e = new DbLineEdit(box);
        e->setObjectName(name);
        e->bind(propertyRow(), column);
        form->addRow(caption, e);
        return e;
    };
    edBaselineCalls = field(QStringLiteral("edBaselineCalls"), QStringLiteral("Calls-for-Service Baseline"),
                            baselineColumns()[0]);
    edBaselineReports = field(QStringLiteral("edBaselineReports"), QStringLiteral("Criminal Reports Baseline"),
                              baselineColumns()[1]);
    edBaselineArrests = field(QStringLiteral("edBaselineArrests"), QStringLiteral("Arrests Baseline"),
                              baselineColumns()[2]);

    btnSaveChanges = new QPushButton(QStringLiteral("Save Changes"), this);
    btnSaveChanges->setObjectName(QStringLiteral("btnSaveChanges"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Both buttons are registered with the `EditingDialog` base rather than connected here.
    setSaveButton(btnSaveChanges);
    setDiscardButton(btnCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSaveChanges);
    buttons->addWidget(btnCancel);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(top);
    lay->addWidget(box, 1);
    lay->addLayout(buttons);
    lay->addWidget(StatusBar1);
    resize(420, 300);
}

void TEditStatsBaselinesDlg::saveStep()
{
    // The property row is saved with the baselines (and any other change typed
    // into it); the database then recomputes every line.
    Dataset* p = propertyRow();
    // With no dataset or a closed one there is nothing to write, so the step ends quietly instead
    // of failing.
    if (!p || !p->isOpen())
        return;
    // The editors are flushed first, so text still held in a bound edit reaches the row before the
    // editing check. `post` runs only when the row is in edit mode.
    p->flushEditors();
    if (p->isEditing())
        p->post();
}
