/*
 * Builds search-result dialogs: a read-only, single-row-selection grid and a navigation bar over a
 * dataset supplied by the caller, with a hint label, OK and Cancel. Each factory passes a fixed
 * list of `FindColumn` entries (field, caption, width) that decides which columns show and how
 * wide the dialog opens. The agency factories then pass the new dialog through `dressed` to
 * replace the caption, hint and button texts. A double-click on a row clicks OK, which accepts the
 * dialog. `ShowModal` applies the grid's column settings, centres the dialog and runs it modally,
 * after which the caller reads the chosen row from the same dataset.
 */
#include "TFindDlg.h"

#include "Dataset.h"
#include "DbBars.h"
#include "DbGrid.h"
#include "MdiHost.h"
#include "ModalRunner.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// With no parent, the main window becomes the parent.
TFindDlg::TFindDlg(const QString& name, Dataset* rows, const QList<FindColumn>& columns, bool showHint,
                   QWidget* parent)
    : QDialog(parent ? parent : mainWindowWidget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(name);
    auto* top = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Double-Click on a Name below to select"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    // When `showHint` is false the hint is hidden but still created, so `Label1` is never null for
    // `dressed` to use.
    Label1->setVisible(showHint);
    top->addWidget(Label1);

    IB_NavigationBar1 = new DbNavigationBar(this);
    IB_NavigationBar1->setObjectName(QStringLiteral("IB_NavigationBar1"));
    IB_NavigationBar1->setDataset(rows);
    auto* navRow = new QHBoxLayout;
    navRow->addWidget(IB_NavigationBar1);
    navRow->addStretch();
    top->addLayout(navRow);

    IB_Grid1 = new DbGrid(this);
    IB_Grid1->setObjectName(QStringLiteral("IB_Grid1"));
    IB_Grid1->setEditable(false);
    IB_Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    IB_Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    IB_Grid1->setDataset(rows);
    // Only the listed fields are shown, in the order of `columns`. Other fields of the query stay
    // hidden.
    QStringList shown;
    for (const FindColumn& c : columns)
        shown << QString::fromLatin1(c.field);
    IB_Grid1->datasetModel()->setVisibleColumns(shown);
    // The dialog's starting width is 40 plus each column's width, where a width of 0 counts as
    // 150, capped at 1000 by the resize below. For example, `makeFindPropDlg` gives 40 + 879 =
    // 919, and `makeFindGroupDlg` gives 40 + 734 = 774.
    int width = 40;
    for (const FindColumn& c : columns) {
        IB_Grid1->datasetModel()->setCaption(QString::fromLatin1(c.field), QString::fromLatin1(c.title));
        // A width of 0 leaves the grid's own column width in place. It is still counted as 150 in
        // the dialog width.
        if (c.width > 0)
            IB_Grid1->setColumnWidthFor(QString::fromLatin1(c.field), c.width);
        width += c.width > 0 ? c.width : 150;
    }
    IB_Grid1->verticalHeader()->setDefaultSectionSize(18);
    top->addWidget(IB_Grid1, 1);

    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    top->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click goes through the OK button instead of calling accept directly, so it behaves
    // the same as pressing OK.
    connect(IB_Grid1, &DbGrid::rowDoubleClicked, btnOK, &QPushButton::click);

    // Wide enough for its columns, within the main window's minimum width.
    resize(qMin(width, 1000), 480);
}

// Seven columns totalling 879 pixels open the dialog 919 wide, with the hint shown.
TFindDlg* TFindDlg::makeFindPropDlg(Dataset* rows)
{
    return new TFindDlg(QStringLiteral("FindPropDlg"), rows,
                        {{"SP_FP_PROPERTY_NAME", "Property Name", 193},
                         {"SP_FP_ADDRESS", "Street Address", 152},
                         {"SP_FP_MGR_FIRST_NAME", "Mgr First", 106},
                         {"SP_FP_MGR_LAST_OR_COMPANY_NAME", "Mgr Last Name", 105},
                         {"SP_FP_MGR_PH_TYPE", "MgrPhType", 88},
                         {"SP_FP_MGR_PHONE", "Manager Phone", 116},
                         {"SP_FP_INSP_RENEWAL_DATE", "Renewal Due", 119}},
                        true);
}

// `showHint` is false here, so this dialog shows no double-click hint above the grid.
TFindDlg* TFindDlg::makeFindNameDlg(Dataset* rows)
{
    return new TFindDlg(QStringLiteral("FindNameDlg"), rows,
                        {{"FIRST_NAME", "First Name", 62},
                         {"LAST_OR_COMPANY_NAME", "Last Name or Company Name", 146},
                         {"DESCRIPTION", " Property Title", 138},
                         {"ENTITY_ADDR1", "Person's Address", 105},
                         {"ENTITY_CITY", "Person's City", 67},
                         {"PROPERTY_NAME", "...From Property", 118}},
                        false);
}

TFindDlg* TFindDlg::makeFindPropInfoDlg(Dataset* rows)
{
    // The property-name column has width 0, so it keeps the grid's width and counts as 150: 40 +
    // 150 + 172 + 106 + 48 + 99 = 615.
    return new TFindDlg(QStringLiteral("FindPropInfoDlg"), rows,
                        {{"PROPERTY_NAME", "Property Name", 0},
                         {"ADDRESS", "Property Address", 172},
                         {"CITY", "City", 106},
                         {"STATE", "State", 48},
                         {"ZIP", "Zip", 99}},
                        true);
}

namespace {
// Caption, hint, OK and "Close" of an agency screen's result dialog.
TFindDlg* dressed(TFindDlg* d, const QString& caption, const QString& hint, const QString& ok)
{
    // Runs after the constructor, so these texts overwrite the defaults. The hint text shows
    // because both agency factories pass `showHint` true.
    d->setWindowTitle(caption);
    d->Label1->setText(hint);
    d->btnOK->setText(ok);
    d->btnCancel->setText(QStringLiteral("Close"));
    return d;
}
} // namespace

TFindDlg* TFindDlg::makeFindGroupDlg(Dataset* rows)
{
    return dressed(new TFindDlg(QStringLiteral("FindGroupDlg"), rows,
                                {{"GROUP_NAME", "   Agency Name", 144},
                                 {"GROUP_ADDR1", "   Agency Address (Line 1)", 144},
                                 {"GROUP_CITY", "     City", 148},
                                 {"GROUP_STATE", "  State/Province", 113},
                                 {"GROUP_ZIPCODE", "Zip/Postal Code", 107},
                                 {"GROUP_COUNTRY", "  Country", 78}},
                                true),
                   QStringLiteral("Locate an Agency"), QStringLiteral("Click on an Agency below to select"),
                   QStringLiteral("Go to the selected Agency"));
}

TFindDlg* TFindDlg::makeFindContactNameDlg(Dataset* rows)
{
    return dressed(new TFindDlg(QStringLiteral("FindContactNameDlg"), rows,
                                {{"CONTACT_SALUTATION_NAME", "Salutation", 66},
                                 {"CONTACT_FIRST_NAME", "First Name", 89},
                                 {"CONTACT_LAST_NAME", "Last Name", 132},
                                 {"CONTACT_TITLE_NAME", "Wardmere Title", 158},
                                 {"CONTACT_GROUP_NAME", "Agency Name", 174},
                                 {"CONTACT_GROUP_CITY", "Agency City", 138},
                                 {"CONTACT_GROUP_STATE", "Agency State", 89}},
                                true),
                   QStringLiteral("Locate a Contact Name"), QStringLiteral("Click on a Person below to select"),
                   QStringLiteral("Go to the selected Person's Agency"));
}

int TFindDlg::ShowModal()
{
    // The column settings are applied here rather than in the constructor, so call this only after
    // the caller has opened the dataset.
    IB_Grid1->applyColumnSettings(); // the columns exist once the query is open
    centreOnMainWindow(*this);
    return execModal(*this);
}
