/*
 * A sub-window that lets the user pick a label type and label stock, then prints labels from one
 * cursor. The combo's handler copies its text into reportType_, and BitBtn1Click reads that to
 * choose between two procedures. It then opens the cursor and lets the report system drive
 * LabelShell1, whose callback prints a label for the current row and moves on. A scope guard
 * closes the cursor once execute returns or throws.
 */
#include "TrptPropertyLabels.h"

#include "DM1.h"
#include "Dataset.h"
#include "Guard.h"
#include "ReportPage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// These texts are both the combo items and the values reportType_ is compared against; the
// header's default for reportType_ is its own literal and must stay equal to kProperty.
const QString kProperty = QStringLiteral("Property Labels");
const QString kManager = QStringLiteral("Manager Labels");
const QString kOwner = QStringLiteral("Owner Labels");
}  // namespace

TrptPropertyLabels::TrptPropertyLabels()
{
    setObjectName(QStringLiteral("rptPropertyLabels"));
    setWindowTitle(QStringLiteral("Labels"));
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumSize(800, 400);

    ReportSystem1.setupCaption = QStringLiteral("Report Setup");
    ReportSystem1.title = QStringLiteral("Wardmere Labels");
    ReportSystem1.parent = this;
    LabelShell1.setStock(QStringLiteral("Avery 5160"));
    // The callback captures this; LabelShell1 is a member, so it cannot outlive the screen.
    LabelShell1.onLabelPrint = [this](ReportPage& p, bool& valid) { LabelShell1LabelPrint(p, valid); };

    // Without DM1 the cursor is built with a null database.
    IB_Cursor1 = new Dataset(DM1 ? DM1->dbMain : nullptr, this);
    IB_Cursor1->setObjectName(QStringLiteral("IB_Cursor1"));

    auto* content = new QWidget(this);
    Panel1 = new CaptionPanel(QStringLiteral("Panel1"), content);
    Panel1->setCaption(QStringLiteral("Labels"));
    btnClose = new QPushButton(QStringLiteral("Close"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    Panel1->setRightButton(btnClose);

    auto* typeLabel = new QLabel(QStringLiteral("Labels Types (Manager Labels, Owner, etc.)"), content);
    cbxReportType = new QComboBox(content);
    cbxReportType->setObjectName(QStringLiteral("cbxReportType"));
    cbxReportType->addItems({kProperty, kManager, kOwner});
    cbxReportType->setMinimumWidth(200);
    typeLabel->setBuddy(cbxReportType);

    stock = new LabelStockControls(content);
    // The stock controls read the label layout through this callback instead of holding their own
    // pointer to LabelShell1.
    stock->currentLayout = [this] { return &LabelShell1; };
    Button1 = new QPushButton(QStringLiteral("Set Font"), content);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setVisible(false);

    BitBtn1 = new QPushButton(QStringLiteral("Print These Labels"), content);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setMinimumSize(180, 36);

    auto* form = new QVBoxLayout;
    form->setContentsMargins(24, 16, 24, 16);
    form->setSpacing(6);
    form->addWidget(typeLabel);
    form->addWidget(cbxReportType);
    form->addSpacing(12);
    form->addLayout(stock->layout());
    form->addSpacing(16);
    form->addWidget(BitBtn1, 0, Qt::AlignLeft);
    form->addStretch();
    auto* row = new QHBoxLayout;
    row->addLayout(form);
    row->addStretch(1);
    auto* main = new QVBoxLayout(content);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(Panel1);
    main->addLayout(row, 1);
    setWidget(content);

    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
    connect(cbxReportType, &QComboBox::activated, this, [this] { cbxReportTypeChange(); });
    connect(Button1, &QPushButton::clicked, this, [this] { stock->BitBtn4Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, guard([this] { BitBtn1Click(); }));

    // setCurrentIndex does not emit activated, so reportType_ keeps its default, which is the same
    // text as item 0.
    cbxReportType->setCurrentIndex(0);
    stock->prepare();
}

void TrptPropertyLabels::cbxReportTypeChange() { reportType_ = cbxReportType->currentText(); }

void TrptPropertyLabels::BitBtn1Click()
{
    IB_Cursor1->close();
    // Only manager labels read the _4_ASC procedure; property and owner labels both read
    // SP_PROP_MGR_INSPEC_3.
    IB_Cursor1->setSqlText(reportType_ == kManager ? QStringLiteral("SELECT * FROM SP_PROP_MGR_INSPEC_4_ASC")
                                                   : QStringLiteral("SELECT * FROM SP_PROP_MGR_INSPEC_3"));
    IB_Cursor1->open();
    // The destructor closes the cursor when BitBtn1Click leaves, whether execute returns normally
    // or throws.
    struct CloseAfter {
        Dataset* ds;
        ~CloseAfter() { ds->close(); }
    } closeAfter{IB_Cursor1};
    ReportSystem1.execute(LabelShell1);
}

void TrptPropertyLabels::LabelShell1LabelPrint(ReportPage& page, bool& valid)
{
    // An empty result marks the first call invalid, so no label prints.
    if (IB_Cursor1->isEmpty()) {
        valid = false;
        return;
    }
    page.setReportFont(stock->labelFont());
    // Manager and owner labels have no lines yet: one empty label per property.
    if (reportType_ == kProperty)
        printLabelLines(page, propertyLabelLines(*IB_Cursor1));
    // Each call prints the current row and then advances; valid turns false on the call that
    // prints the last row. With three rows, the third call prints row 3 and reports false.
    IB_Cursor1->next();
    valid = !IB_Cursor1->eof();
}
