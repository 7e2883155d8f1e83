/*
 * Modal picker that assigns a person to a training class. A read-only grid lists classes from a
 * query that counts each class's attendees. The checkbox switches that query between upcoming
 * classes only and all classes. Callers set the person (and optionally the title), then call
 * ShowModal. Assign inserts an attendee for the highlighted class from the stored person, the
 * typed comment and the chosen title, then accepts. SelectFor wraps this and announces the new
 * attendee only when the dialog was accepted.
 */
#include "TCurrentClassesDlg.h"

#include "AttendeeKit.h"
#include "DM1.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Errors.h"
#include "Guard.h"
#include "MdiHost.h"
#include "ModalRunner.h"
#include "TLcComboBox.h"
#include "UiService.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The count is read from the attendees themselves: the stored column is not
// kept by the attendee statements.
DatasetDef classesDef()
{
    DatasetDef def;
    def.name = QStringLiteral("qClasses");
    def.select = QStringLiteral("SELECT C.CLASSES_ID, C.CLASSES_LEAD_BY, C.CLASSES_DATE, C.CLASSES_LOCATION,"
                                " (SELECT COUNT(*) FROM ATTENDEES A WHERE A.ATTENDEES_CLASS_ID = C.CLASSES_ID)"
                                " AS CLASSES_NUM_ATTENDEES, C.CLASSES_COMMENTS FROM CLASSES C");
    // These where and order strings must match the unchecked branch of cbShowAllClick, which
    // restores them.
    def.where = QStringLiteral("C.CLASSES_DATE > CURRENT_TIMESTAMP");
    def.orderBy = QStringLiteral("C.CLASSES_DATE DESC");
    def.keyColumns = {QStringLiteral("CLASSES_ID")};
    def.fetchAll = true;
    const auto col = [](const char* name, const char* caption, int width) {
        ColumnDef c;
        c.name = QLatin1String(name);
        c.caption = QLatin1String(caption);
        c.width = width;
        return c;
    };
    ColumnDef id;
    id.name = QStringLiteral("CLASSES_ID");
    // The key is fetched but hidden in the grid; btnAssignClick reads CLASSES_ID from the
    // highlighted row.
    id.hidden = true;
    def.columns = {id,
                   col("CLASSES_LEAD_BY", "Class Leader", 130),
                   col("CLASSES_DATE", "Class Date", 90),
                   col("CLASSES_LOCATION", "Class Location", 200),
                   col("CLASSES_NUM_ATTENDEES", "# Attendees", 80),
                   col("CLASSES_COMMENTS", "Comments", 200)};
    return def;
}

// Boxes are read-only unless told otherwise; only edComment is made editable.
QLineEdit* box(QWidget* parent, const char* name, bool readOnly = true)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
}

} // namespace

TCurrentClassesDlg::TCurrentClassesDlg(QWidget* parent)
    : QDialog(parent ? parent : mainWindowWidget(),
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("CurrentClassesDlg"));
    setWindowTitle(QStringLiteral("Current Classes"));
    if (!DM1)
        throw AppError(QStringLiteral("The data module does not exist"));
    qClasses = new Dataset(classesDef(), DM1->dbMain, this);

    auto* head = new QLabel(QStringLiteral("Current Phase 1 Training Classes"), this);
    QFont f = head->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    head->setFont(f);
    grClasses = new DbGrid(this);
    grClasses->setObjectName(QStringLiteral("grClasses"));
    grClasses->setDataset(qClasses);
    grClasses->setEditable(false);
    cbShowAll = new QCheckBox(QStringLiteral("Display Previous Class Dates Also"), this);
    cbShowAll->setObjectName(QStringLiteral("cbShowAll"));

    auto* person = new QGroupBox(QStringLiteral("Person to be Assigned to a Training Class above"), this);
    edFirstName = box(person, "edFirstName");
    edLastName = box(person, "edLastName");
    edPropName = box(person, "edPropName");
    edAddress = box(person, "edAddress");
    edCity = box(person, "edCity");
    edState = box(person, "edState");
    edZip = box(person, "edZip");
    edPhone = box(person, "edPhone");
    edEmail = box(person, "edEmail");
    edComment = box(person, "edComment", false);
    edComment->setMaxLength(50);
    auto* g = new QGridLayout(person);
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"First Name", edFirstName}, {"Last Name", edLastName},         {"Property name", edPropName},
        {"Address", edAddress},      {"City", edCity},                  {"State / Province", edState},
        {"Zip / Postal Code", edZip}, {"Phone", edPhone},               {"Email", edEmail},
        {"Comment", edComment}};
    int i = 0;
    // The ten fields fill five rows and then wrap into a second pair of columns: i from 0 to 4 use
    // columns 0 and 1, and i from 5 to 9 use columns 2 and 3. For example, i=7 (Phone) lands in
    // row 2, with its label in column 2 and its edit in column 3.
    for (const auto& [text, e] : rows) {
        g->addWidget(new QLabel(QLatin1String(text), person), i % 5, (i / 5) * 2);
        g->addWidget(e, i % 5, (i / 5) * 2 + 1);
        ++i;
    }
    // Only the two edit columns stretch; the label columns keep their natural width.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    auto* titleBox = new QGroupBox(QStringLiteral("Select a Training Class Title for this Person"), this);
    cbxTitle = new TLcComboBox(titleBox);
    cbxTitle->setObjectName(QStringLiteral("cbxTitle"));
    cbxTitle->setMinimumWidth(220);
    auto* tl = new QHBoxLayout(titleBox);
    tl->addWidget(cbxTitle);
    tl->addStretch(1);

    btnAssign = new QPushButton(QStringLiteral("Assign this person to the highlighted Training Class"), this);
    btnAssign->setObjectName(QStringLiteral("btnAssign"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    // Assign is the Enter button, and neither button takes over Enter just by gaining focus.
    btnAssign->setAutoDefault(false);
    btnAssign->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAssign);
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(head);
    lay->addWidget(grClasses, 1);
    lay->addWidget(cbShowAll);
    lay->addWidget(person);
    lay->addWidget(titleBox);
    lay->addLayout(buttons);

    connect(cbShowAll, &QCheckBox::clicked, this, guard([this] { cbShowAllClick(); }));
    connect(btnAssign, &QPushButton::clicked, this, guard([this] { btnAssignClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    qClasses->open();
    grClasses->applyColumnSettings();
    attendees::fillTitles(cbxTitle, false);
    resize(760, 600);
}

TCurrentClassesDlg::~TCurrentClassesDlg()
{
    if (qClasses)
        qClasses->close();
}

void TCurrentClassesDlg::setPerson(const TrainingPerson& p)
{
    // The whole person is kept for btnAssignClick, including fields no box shows; the boxes only
    // display it, and the comment box is left as it was.
    person_ = p;
    edFirstName->setText(p.firstName);
    edLastName->setText(p.lastName);
    edPropName->setText(p.propertyName);
    edAddress->setText(p.address);
    edCity->setText(p.city);
    edState->setText(p.state);
    edZip->setText(p.zip);
    edPhone->setText(p.phone);
    edEmail->setText(p.email);
}

void TCurrentClassesDlg::setTitle(int titleId) { cbxTitle->SetKey(titleId); }

bool TCurrentClassesDlg::ShowModal()
{
    centreOnMainWindow(*this);
    // Returns true only when accept() is reached, which happens solely after a successful insert
    // in btnAssignClick; Cancel and the close box both give false.
    return execModal(*this) == QDialog::Accepted;
}

// Checked: every class, in the server's order; unchecked: the classes to come.
void TCurrentClassesDlg::cbShowAllClick()
{
    // The query is closed, its where and order are changed, then it is reopened, so the new filter
    // applies to the rows the grid shows.
    qClasses->close();
    if (cbShowAll->isChecked()) {
        qClasses->setWhere(QString());
        qClasses->setOrderBy(QString());
    } else {
        // Restores exactly the filter and order from classesDef.
        qClasses->setWhere(QStringLiteral("C.CLASSES_DATE > CURRENT_TIMESTAMP"));
        qClasses->setOrderBy(QStringLiteral("C.CLASSES_DATE DESC"));
    }
    qClasses->open();
}

void TCurrentClassesDlg::btnAssignClick()
{
    // With no class row to read, a warning is shown and the dialog stays open.
    if (!qClasses->isOpen() || qClasses->isEmpty()) {
        ui().message(QStringLiteral("Please highlight a Training Class first."), {}, MsgIcon::Warning);
        return;
    }
    AttendeeFields a;
    a.firstName = person_.firstName;
    a.lastName = person_.lastName;
    a.propertyName = person_.propertyName;
    a.address = person_.address;
    a.city = person_.city;
    a.state = person_.state;
    a.zip = person_.zip;
    a.phone = person_.phone;
    a.email = person_.email;
    a.comment = edComment->text();
    a.titleId = cbxTitle->Key();
    bool ok = false;
    // The property ID arrives as text; it is trimmed and parsed, and unparsable text gives 0, e.g.
    // " 42 " gives 42 and "" gives 0.
    const int propertyId = person_.propertyId.trimmed().toInt(&ok);
    // If the insert throws, accept() below is never reached and the dialog stays open.
    attendees::insert(qClasses->asInt(QStringLiteral("CLASSES_ID")), a, ok ? propertyId : 0, person_.entityId);
    accept();
}

void TCurrentClassesDlg::SelectFor(const TrainingPerson& person)
{
    TCurrentClassesDlg dlg;
    dlg.setPerson(person);
    // The added signal fires only when a person was actually assigned.
    if (dlg.ShowModal())
        emit attendees::news().added();
}
