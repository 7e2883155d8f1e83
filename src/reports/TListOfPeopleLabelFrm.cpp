/*
 * A fixed-size dialog that prints mailing labels from the dataset a list screen hands over, in
 * either a people layout or a property layout. The caller's order is: construct,
 * PrepareLabelScreen, SetTitle, SetLabelRows, SetPropertyMode, then ShowModal. The print button
 * runs the report system on the layout of the current mode. The before event disables the rows'
 * controls and goes to the first row. Each label event prints one label and steps to the next row.
 * The after event rewinds and re-enables the rows, and running_ makes that happen once even when a
 * failure also triggers it.
 */
#include "TListOfPeopleLabelFrm.h"

#include "Dataset.h"
#include "Guard.h"
#include "MdiHost.h"
#include "ModalRunner.h"
#include "ReportPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Each constructor sets this, and a destructor clears it only if it still points to that instance,
// so a newer screen is not cleared by an older one closing.
TListOfPeopleLabelFrm* ListOfPeopleLabelFrm = nullptr;

namespace {
// Wider than any label: a larger shift only pushes the text off the label.
constexpr int kMaxSpaces = 60;
constexpr int kMaxLines = 20;

// The box starts at 0 and cannot go below 0, so labels are only ever shifted right or down.
QSpinBox* shiftBox(const QString& name, int maximum, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(0, maximum);
    s->setValue(0);
    s->setFixedWidth(60);
    return s;
}
}  // namespace

TListOfPeopleLabelFrm::TListOfPeopleLabelFrm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    ListOfPeopleLabelFrm = this;
    setObjectName(QStringLiteral("ListOfPeopleLabelFrm"));
    // Together with ShowModal's deleteLater, this frees the screen whichever way it closes.
    // ShowModal checks a QPointer first, so the screen is not freed twice.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("List Of People Labels"));
    setFixedSize(873, 400);

    ReportSystem1.setupCaption = QStringLiteral("Output Options");
    ReportSystem1.title = QStringLiteral("ReportPrinter Report");
    ReportSystem1.parent = this;
    // Both layouts start on the built-in "Avery 5160".
    PeopleLabels.setStock(QStringLiteral("Avery 5160"));
    PropertyLabels.setStock(QStringLiteral("Avery 5160"));
    // Both layouts share the same before and after handlers, so rows are prepared and restored the
    // same way whichever layout runs. Only the per-label handlers differ.
    wireLayout(PeopleLabels);
    wireLayout(PropertyLabels);
    PeopleLabels.onLabelPrint = [this](ReportPage& p, bool& valid) { PeopleLabelsLabelPrint(p, valid); };
    PropertyLabels.onLabelPrint = [this](ReportPage& p, bool& valid) { PropertyLabelsLabelPrint(p, valid); };

    buildControls();
}

TListOfPeopleLabelFrm::~TListOfPeopleLabelFrm()
{
    if (ListOfPeopleLabelFrm == this)
        ListOfPeopleLabelFrm = nullptr;
}

void TListOfPeopleLabelFrm::buildControls()
{
    Panel1 = new CaptionPanel(QStringLiteral("Panel1"), this);
    btnClose = new QPushButton(QStringLiteral("Close"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    Panel1->setRightButton(btnClose);

    stock = new LabelStockControls(this);
    // The stock controls ask through this callback on each use, so they follow propertyMode_
    // whenever it changes.
    stock->currentLayout = [this] { return &currentLayout(); };

    GroupBox1 = new QGroupBox(QStringLiteral("Customize Your Label Position"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    edMoveThisManySpacesToTheRight =
        shiftBox(QStringLiteral("edMoveThisManySpacesToTheRight"), kMaxSpaces, GroupBox1);
    edMoveThisManyLinesDown = shiftBox(QStringLiteral("edMoveThisManyLinesDown"), kMaxLines, GroupBox1);
    auto* shift = new QGridLayout(GroupBox1);
    shift->addWidget(new QLabel(QStringLiteral("Shift Label This Many"), GroupBox1), 0, 0);
    shift->addWidget(edMoveThisManySpacesToTheRight, 0, 1);
    shift->addWidget(new QLabel(QStringLiteral("Spaces to the Right"), GroupBox1), 0, 2);
    shift->addWidget(new QLabel(QStringLiteral("Shift Label This Many"), GroupBox1), 1, 0);
    shift->addWidget(edMoveThisManyLinesDown, 1, 1);
    shift->addWidget(new QLabel(QStringLiteral("Lines Down"), GroupBox1), 1, 2);
    shift->setColumnStretch(3, 1);

    cbIncludePropertyNameOnLabels = new QCheckBox(QStringLiteral("Include Property Name on Labels"), this);
    cbIncludePropertyNameOnLabels->setObjectName(QStringLiteral("cbIncludePropertyNameOnLabels"));
    // Checked by default, so people labels carry a property-name line unless the user unticks it.
    cbIncludePropertyNameOnLabels->setChecked(true);

    BitBtn1 = new QPushButton(QStringLiteral("Print These Labels"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Enter prints the labels.
    BitBtn1->setDefault(true);
    BitBtn1->setMinimumSize(180, 36);

    auto* left = new QVBoxLayout;
    left->addLayout(stock->layout());
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->setSpacing(12);
    right->addWidget(GroupBox1);
    right->addWidget(cbIncludePropertyNameOnLabels);
    right->addStretch();
    right->addWidget(BitBtn1, 0, Qt::AlignRight);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(16, 12, 16, 16);
    body->setSpacing(32);
    body->addLayout(left, 1);
    body->addLayout(right, 1);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(Panel1);
    main->addLayout(body, 1);

    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TListOfPeopleLabelFrm::wireLayout(LabelShell& shell)
{
    shell.onReportBefore = [this](ReportPage&) { PeopleLabelsReportBefore(); };
    shell.onReportAfter = [this](ReportPage&) { PeopleLabelsReportAfter(); };
}

// ============================ caller's protocol ============================

void TListOfPeopleLabelFrm::PrepareLabelScreen(int mode)
{
    Panel1->setRightButton(btnClose);  // width - 100
    // The list shows the layout's own stock, so what is shown is what prints.
    stock->currentLayout = [this, mode] { return mode == 1 ? &PropertyLabels : &PeopleLabels; };
    stock->prepare();
    stock->currentLayout = [this] { return &currentLayout(); };
}

void TListOfPeopleLabelFrm::SetTitle(const QString& text)
{
    setWindowTitle(text);
    Panel1->setCaption(text);
}

// rows_ is a QPointer, so if the dataset is destroyed, the null checks in the handlers see it as
// missing.
void TListOfPeopleLabelFrm::SetLabelRows(Dataset* rows) { rows_ = rows; }

void TListOfPeopleLabelFrm::SetPropertyMode(bool on) { propertyMode_ = on; }

void TListOfPeopleLabelFrm::ShowModal()
{
    centreOnMainWindow(*this);
    QPointer<TListOfPeopleLabelFrm> self(this);
    execModal(*this);
    if (self)
        self->deleteLater();
}

// ============================ the run ============================

void TListOfPeopleLabelFrm::BitBtn1Click()
{
    // If the run throws after the before event but before the after event, the catch restores the
    // rows and then rethrows to runGuarded.
    runGuarded([this] {
        try {
            ReportSystem1.execute(currentLayout());
        } catch (...) {
            // A run that failed half-way still gives the rows back to their list.
            if (running_)
                PeopleLabelsReportAfter();
            throw;
        }
    });
    // The print button closes the screen, printed or not.
    accept();
}

void TListOfPeopleLabelFrm::PeopleLabelsReportBefore()
{
    // The flag is set before the null check, so the after step still pairs with this one when
    // there are no rows.
    running_ = true;
    if (!rows_)
        return;
    rows_->disableControls();
    rows_->first();
}

void TListOfPeopleLabelFrm::PeopleLabelsReportAfter()
{
    // Both the shell's after event and the failure path in BitBtn1Click can reach here. The flag
    // makes only the first of them act.
    if (!running_)
        return;
    running_ = false;
    if (!rows_)
        return;
    rows_->first();
    rows_->enableControls();
}

void TListOfPeopleLabelFrm::printLabel(ReportPage& page, const QStringList& lines, bool& valid)
{
    // Callers have already checked rows_, so it is dereferenced here without a check. The shift
    // values come straight from the two spin boxes.
    page.setReportFont(stock->labelFont());
    printLabelLines(page, lines, edMoveThisManySpacesToTheRight->value(), edMoveThisManyLinesDown->value());
    rows_->next();
    // The label for the current row is printed before the step, so valid turns false only after
    // the last row's label. For example, three rows give three calls, and the third sets valid to
    // false.
    valid = !rows_->eof();
}

void TListOfPeopleLabelFrm::PeopleLabelsLabelPrint(ReportPage& page, bool& valid)
{
    // No rows, no labels (not one label of empty lines).
    if (!rows_ || rows_->isEmpty()) {
        valid = false;
        return;
    }
    const QString first = rows_->asString(QStringLiteral("FIRST_NAME"));
    QStringList lines;
    // Gives "First Last", or just the last or company name with no leading blank when the first
    // name is empty, so "" and "Acme" give "Acme".
    lines << (first.isEmpty() ? QString() : first + QLatin1Char(' ')) +
                 rows_->asString(QStringLiteral("LAST_OR_COMPANY_NAME"));
    const bool withProperty = cbIncludePropertyNameOnLabels->isChecked();
    if (withProperty)
        lines << rows_->asString(QStringLiteral("PROPERTY_NAME"));
    lines << rows_->asString(QStringLiteral("ENTITY_ADDR1"))
          << cityLine(rows_->asString(QStringLiteral("ENTITY_CITY")), rows_->asString(QStringLiteral("ENTITY_STATE")),
                      rows_->asString(QStringLiteral("ENTITY_ZIPCODE")));
    printLabel(page, lines, valid);
    // Without the property line the label has one line fewer, and this adds one line in its place
    // after the printed lines.
    if (!withProperty)
        page.newLine();
}

void TListOfPeopleLabelFrm::PropertyLabelsLabelPrint(ReportPage& page, bool& valid)
{
    if (!rows_ || rows_->isEmpty()) {
        valid = false;
        return;
    }
    // Property labels take their lines from propertyLabelLines, and the property-name checkbox has
    // no effect on them.
    printLabel(page, propertyLabelLines(*rows_), valid);
}
