/*
 * Adapts the shared people-label screen to the authorizations report. The shift and property-name
 * controls are hidden, and a combo of five name-and-address pairs and an APN check box are added.
 * The label printer's callback is replaced by AuthLabelsLabelPrint. On each call that callback
 * skips rows whose chosen person has no name, prints labelLines for the current row and advances
 * the dataset. Second address lines come from the hash passed at construction, looked up by
 * property key.
 */
#include "TAuthLabelFrm.h"

#include "AuthLetters.h"
#include "ReportPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The person of each kind, and whose address goes under the name.
struct LabelKind {
    const char* person;
    const char* address;
    int second; // index of the address's second line
};
// One entry per combo item, in the same order; for example item 1 prints the owner's name over the
// property's address, with the property's second line taken from index 0 of the hash entry.
const LabelKind kKinds[] = {
    {"SP_FP_OWNER_", "SP_FP_OWNER_", 3}, {"SP_FP_OWNER_", "SP_FP_PROP_", 0}, {"SP_FP_MGR_", "SP_FP_PROP_", 0},
    {"SP_FP_MGR_", "SP_FP_MGR_", 1},     {"SP_FP_MGMT_CO_", "SP_FP_MGMT_CO_", 2},
};
// Names longer than this are cut, not wrapped.
constexpr int kNameLength = 30;

} // namespace

TAuthLabelFrm::TAuthLabelFrm(QWidget* owner, Dataset* rows, QHash<int, QStringList> secondAddresses)
    : TListOfPeopleLabelFrm(owner), second_(std::move(secondAddresses))
{
    setObjectName(QStringLiteral("AuthLabelFrm"));
    PrepareLabelScreen(0);
    SetTitle(QStringLiteral("Authorization Labels"));
    setWindowTitle(QStringLiteral("List Of Authorization Labels"));
    SetLabelRows(rows);
    SetPropertyMode(false);
    // No shift boxes, no property-name box; the font button does nothing here.
    GroupBox1->hide();
    cbIncludePropertyNameOnLabels->hide();
    stock->BitBtn4->disconnect();

    auto* box = new QGroupBox(QStringLiteral("Print labels for"), this);
    box->setObjectName(QStringLiteral("gbPrintLabelsFor"));
    auto* bl = new QVBoxLayout(box);
    cbLabelsFor = new QComboBox(box);
    cbLabelsFor->setObjectName(QStringLiteral("cbLabelsFor"));
    cbLabelsFor->addItems({QStringLiteral("Owner Name and Owner Address"), QStringLiteral("Owner Name and Property Address"),
                           QStringLiteral("Manager Name and Property Address"),
                           QStringLiteral("Manager Name and Manager Address"),
                           QStringLiteral("Mgmt Co. Name and Mgmt Co. Address")});
    cbLabelsFor->setCurrentIndex(0);
    cbPrintWithAPN = new QCheckBox(QStringLiteral("Print with APN Numbers"), box);
    cbPrintWithAPN->setObjectName(QStringLiteral("cbPrintWithAPN"));
    cbPrintWithAPN->setChecked(true);
    bl->addWidget(cbLabelsFor);
    bl->addWidget(cbPrintWithAPN);
    // The new group box goes into whichever vertical layout holds the hidden shift box, just
    // before it, so it takes that place on screen; if no layout holds it, the box is added to
    // none.
    for (QVBoxLayout* l : findChildren<QVBoxLayout*>())
        if (l->indexOf(GroupBox1) >= 0) {
            l->insertWidget(l->indexOf(GroupBox1), box);
            break;
        }

    // Replaces whatever label callback the base screen had set.
    PeopleLabels.onLabelPrint = [this](ReportPage& p, bool& valid) { AuthLabelsLabelPrint(p, valid); };
}

QStringList TAuthLabelFrm::labelLines(int kind) const
{
    const Dataset* rows = labelRows();
    // The kind is clamped to 0..4 before it indexes the table.
    const LabelKind& k = kKinds[qBound(0, kind, 4)];
    const auto t = [rows](const QString& c) { return rows->asString(c); };
    const QString person = QString::fromLatin1(k.person);
    const QString first = t(person + QStringLiteral("FIRST_NAME"));
    const QString last = t(person + QStringLiteral("LAST_NAME"));
    if (first.isEmpty() && last.isEmpty())
        return {};
    QStringList lines;
    // First and last name are joined by fullName and then cut to 30 characters.
    lines << fullName(first, last).left(kNameLength);
    if (cbPrintWithAPN->isChecked())
        lines << QStringLiteral("c/o APN# ") + t(QStringLiteral("SP_FP_APN"));
    const QString a = QString::fromLatin1(k.address);
    lines << t(a + QStringLiteral("ADDRESS1"));
    // A property missing from the hash, or a list too short for the index, gives an empty string
    // and so no second line.
    const QString second = second_.value(rows->asInt(QStringLiteral("SP_FP_PROPERTY_ID"))).value(k.second);
    if (!second.isEmpty())
        lines << second;
    lines << cityLine(t(a + QStringLiteral("CITY")), t(a + QStringLiteral("STATE")), t(a + QStringLiteral("ZIP")));
    return lines;
}

void TAuthLabelFrm::AuthLabelsLabelPrint(ReportPage& page, bool& valid)
{
    Dataset* rows = labelRows();
    // valid starts false, so every early return reports that no label was made.
    valid = false;
    if (!rows || rows->isEmpty())
        return;
    const int kind = cbLabelsFor->currentIndex();
    QStringList lines;
    // Rows whose person has no name get no label.
    while (!rows->eof() && (lines = labelLines(kind)).isEmpty())
        rows->next();
    // None left: no label with an empty name.
    if (lines.isEmpty())
        return;
    // Every label starts at the same offset, with each line indented by two spaces.
    page.setReportFont(stock->labelFont());
    page.moveTo(0.25, 0.25);
    for (const QString& line : lines) {
        page.printLeft(QStringLiteral("  ") + line, 0.25);
        page.newLine();
    }
    // The dataset moves past the printed row, and valid ends true only when another row follows
    // it.
    rows->next();
    valid = !rows->eof();
}

void TAuthLabelFrm::ShowFor(QWidget* owner, Dataset* rows, QHash<int, QStringList> secondAddresses)
{
    // Created on the heap and run through the base screen's ShowModal.
    auto* f = new TAuthLabelFrm(owner, rows, std::move(secondAddresses));
    f->ShowModal();
}
