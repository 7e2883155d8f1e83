/*
 * Builds a modal dialog that gathers a property search: whether names are matched on the property
 * or on a person or company, the starting text (blank meaning all), and either all property types
 * or one type from a combo. The combo is filled once from DM2->qRptPropType. Its event filter
 * checks the specific-type radio as soon as the combo gains focus. The dialog only collects
 * choices: after ShowModal, the caller reads the public widgets. OK accepts, while Cancel and the
 * panel's Close both reject.
 */
#include "TSearchPropByDlg.h"

#include "DM2.h"
#include "Dataset.h"
#include "MdiHost.h"
#include "ModalRunner.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Creates a radio button owned by parent and gives it an object name. Both helpers return the
// widget without adding it to any layout.
QRadioButton* radio(QWidget* parent, const QString& name, const QString& text)
{
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(name);
    return r;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}
} // namespace

TSearchPropByDlg::TSearchPropByDlg(QWidget* parent)
    : QDialog(parent ? parent : mainWindowWidget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("SearchPropByDlg"));
    setWindowTitle(QStringLiteral("Search All Properties by..."));
    auto* top = new QVBoxLayout(this);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* pl = new QHBoxLayout(panel);
    pl->setContentsMargins(6, 2, 6, 2);
    auto* caption = new QLabel(QStringLiteral("Search Choice Menu"), panel);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    pl->addWidget(caption, 1, Qt::AlignCenter);
    // This button sits at the right of the caption panel and rejects the dialog exactly as Cancel
    // does.
    btnClose = button(panel, QStringLiteral("btnClose"), QStringLiteral("Close"));
    pl->addWidget(btnClose);
    top->addWidget(panel);

    auto* basedOn = new QGroupBox(QStringLiteral("Create List of Properties based on..."), this);
    basedOn->setObjectName(QStringLiteral("rgCreateListBasedOn"));
    auto* bl = new QVBoxLayout(basedOn);
    rbPropertyName = radio(basedOn, QStringLiteral("rbPropertyName"), QStringLiteral("Property Name"));
    rbPersonOrCompanyName =
        radio(basedOn, QStringLiteral("rbPersonOrCompanyName"), QStringLiteral("Person or Company Name"));
    bl->addWidget(rbPropertyName);
    bl->addWidget(rbPersonOrCompanyName);
    // Property Name is the default basis. Auto-exclusivity within the group box keeps one radio
    // checked.
    rbPropertyName->setChecked(true);
    top->addWidget(basedOn);

    auto* nameBox = new QGroupBox(QStringLiteral("Name Starting with... (leave blank for ALL)"), this);
    auto* nl = new QVBoxLayout(nameBox);
    edNameStartingWith = new QLineEdit(nameBox);
    edNameStartingWith->setObjectName(QStringLiteral("edNameStartingWith"));
    // As long as the names searched: a longer text could match nothing, and the
    // database refuses a value longer than the name it is compared with.
    edNameStartingWith->setMaxLength(50);
    nl->addWidget(edNameStartingWith);
    top->addWidget(nameBox);

    auto* typeBox = new QGroupBox(QStringLiteral("With a Property Type of...."), this);
    typeBox->setObjectName(QStringLiteral("rgPropertyType"));
    auto* tl = new QVBoxLayout(typeBox);
    rbAllPropertyTypes = radio(typeBox, QStringLiteral("rbAllPropertyTypes"), QStringLiteral("All Property Types"));
    rbSpecificPropertyType =
        radio(typeBox, QStringLiteral("rbSpecificPropertyType"), QStringLiteral("Choose a specific Property Type"));
    // The default is all types, so the combo's selection is ignored until rbSpecificPropertyType
    // is checked.
    rbAllPropertyTypes->setChecked(true);
    lucSearchByPropTypeOf = new QComboBox(typeBox);
    lucSearchByPropTypeOf->setObjectName(QStringLiteral("lucSearchByPropTypeOf"));
    // The dialog watches the combo's focus events. See eventFilter for what focus triggers.
    lucSearchByPropTypeOf->installEventFilter(this);
    // The combo is filled only when DM2 exists and qRptPropType is open, adding one TYPE_NAME per
    // record in record order. Otherwise it stays empty and a specific type cannot be picked.
    if (Dataset* types = DM2 ? DM2->qRptPropType : nullptr; types && types->isOpen())
        for (int r = 0; r < types->recordCount(); ++r)
            lucSearchByPropTypeOf->addItem(types->rowValue(r, QStringLiteral("TYPE_NAME")).toString());
    // No type is preselected: index -1 shows an empty combo, so the caller must check currentIndex
    // before using a specific type.
    lucSearchByPropTypeOf->setCurrentIndex(-1);
    tl->addWidget(rbAllPropertyTypes);
    tl->addWidget(rbSpecificPropertyType);
    tl->addWidget(lucSearchByPropTypeOf);
    top->addWidget(typeBox);

    auto* buttons = new QHBoxLayout;
    btnOK = button(this, QStringLiteral("btnOK"), QStringLiteral("Create List of Properties to Search"));
    btnOK->setDefault(true);
    btnCancel = button(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    top->addLayout(buttons);

    // Accept and reject give the result that execModal returns from ShowModal.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    edNameStartingWith->setFocus();
}

// When the combo gains focus, the specific-type radio is checked. The event is always passed on to
// QDialog and never swallowed, so the combo still receives focus normally.
bool TSearchPropByDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lucSearchByPropTypeOf && event->type() == QEvent::FocusIn)
        lucSearchByPropTypeOfEnter();
    return QDialog::eventFilter(watched, event);
}

// Checking this radio unchecks rbAllPropertyTypes through auto-exclusivity.
void TSearchPropByDlg::lucSearchByPropTypeOfEnter() { rbSpecificPropertyType->setChecked(true); }

// The dialog is sized to its contents first, then centred on the main window rather than the
// screen, so the centring uses its real size.
int TSearchPropByDlg::ShowModal()
{
    adjustSize();
    centreOnMainWindow(*this);
    return execModal(*this);
}
