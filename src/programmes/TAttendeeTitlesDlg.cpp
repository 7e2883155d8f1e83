/*
 * Shows the attendee-title table in a grid the user edits directly, with a navigation bar and an
 * update bar on the same query. The query opens in the constructor, so the grid is filled as soon
 * as the dialog exists. Edit is the entry point that builds, centres and runs the dialog modally.
 */
#include "TAttendeeTitlesDlg.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbGrid.h"
#include "Errors.h"
#include "Guard.h"
#include "MdiHost.h"
#include "ModalRunner.h"
#include "PropertyBars.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The key column is filled from the generator on insert and hidden in the grid, so only the title
// shows, 200 wide.
DatasetDef titlesDef()
{
    DatasetDef def;
    def.name = QStringLiteral("qTitles");
    def.select = QStringLiteral("SELECT * FROM ATTENDEE_TITLES");
    def.keyColumns = {QStringLiteral("ATTENDEE_TITLE_ID")};
    def.updateTable = QStringLiteral("ATTENDEE_TITLES");
    def.recordName = QStringLiteral("attendee title");
    def.generatorColumn = QStringLiteral("ATTENDEE_TITLE_ID");
    def.generator = QStringLiteral("GEN_ATTENDEE_TITLE_ID");
    def.live = true;
    def.fetchAll = true;
    ColumnDef id;
    id.name = QStringLiteral("ATTENDEE_TITLE_ID");
    id.hidden = true;
    ColumnDef title;
    title.name = QStringLiteral("ATTENDEE_TITLE");
    title.caption = QStringLiteral("Attendee Title");
    title.width = 200;
    def.columns = {id, title};
    return def;
}

} // namespace

TAttendeeTitlesDlg::TAttendeeTitlesDlg(QWidget* parent)
    : EditingDialog(parent ? parent : mainWindowWidget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("AttendeeTitlesDlg"));
    setWindowTitle(QStringLiteral("Attendee Titles"));
    // Without the data module there is no connection to open the table on, so construction fails
    // with an error.
    if (!DM1)
        throw AppError(QStringLiteral("The data module does not exist"));
    qTitles = new Dataset(titlesDef(), DM1->dbMain, this);
    grTitles = new DbGrid(this);
    grTitles->setObjectName(QStringLiteral("grTitles"));
    grTitles->setDataset(qTitles);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);

    auto* bars = new QHBoxLayout;
    bars->addWidget(propbars::navigationBar(this, QStringLiteral("nbTitles"), qTitles));
    auto* ub = new DbUpdateBar(this);
    ub->setObjectName(QStringLiteral("ubTitles"));
    ub->setDataset(qTitles);
    bars->addWidget(ub);
    bars->addStretch(1);
    bars->addWidget(btnClose);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(bars);
    lay->addWidget(grTitles, 1);
    // Close is handed to the base dialog to act on; it gets no clicked connection here.
    setCloseButton(btnClose);

    qTitles->open();
    // Column settings are applied after the query opens, once the grid has its columns.
    grTitles->applyColumnSettings();
    // As wide as its bars need, so that it is centred as it shows.
    resize(qMax(320, minimumSizeHint().width()), 400);
}

void TAttendeeTitlesDlg::Edit()
{
    // Built with no parent, so the constructor puts it under the main window widget; it lives on
    // the stack for the modal run only.
    TAttendeeTitlesDlg dlg;
    centreOnMainWindow(dlg);
    execModal(dlg);
}
