/*
 * Builds a modal dialog for choosing how agencies are searched, by agency name or by a contact's
 * last name, and for typing the text the search must start with. The dialog runs no search itself.
 * The caller calls ShowModal and then reads the public radio buttons and edStartingWith. OK and
 * Cancel only set the result that ShowModal returns.
 */
#include "TSearchGroupByDlg.h"

#include "MdiHost.h"
#include "ModalRunner.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

TSearchGroupByDlg::TSearchGroupByDlg(QWidget* parent)
    : QDialog(parent ? parent : mainWindowWidget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("SearchGroupByDlg"));
    setWindowTitle(QStringLiteral("Search All Agencies by..."));
    auto* top = new QVBoxLayout(this);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* pl = new QHBoxLayout(panel);
    pl->setContentsMargins(6, 4, 6, 4);
    auto* caption = new QLabel(QStringLiteral("Search Choice Menu"), panel);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    pl->addWidget(caption, 1, Qt::AlignCenter);
    top->addWidget(panel);

    auto* by = new QGroupBox(QStringLiteral("Search By..."), this);
    by->setObjectName(QStringLiteral("rgSearchBy"));
    auto* bl = new QVBoxLayout(by);
    rbAgencyName = new QRadioButton(QStringLiteral("Agency Name"), by);
    rbAgencyName->setObjectName(QStringLiteral("rbAgencyName"));
    rbContactLastName = new QRadioButton(QStringLiteral("Contact Person's Last Name"), by);
    rbContactLastName->setObjectName(QStringLiteral("rbContactLastName"));
    // Both radios share one group box and are auto-exclusive, so exactly one stays checked and the
    // caller never sees neither chosen.
    rbAgencyName->setChecked(true);
    bl->addWidget(rbAgencyName);
    bl->addWidget(rbContactLastName);
    top->addWidget(by);

    auto* start = new QGroupBox(QStringLiteral("Starting with....."), this);
    auto* sl = new QVBoxLayout(start);
    edStartingWith = new QLineEdit(start);
    edStartingWith->setObjectName(QStringLiteral("edStartingWith"));
    sl->addWidget(edStartingWith);
    top->addWidget(start);

    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // As the default button, OK is pressed by Enter, even while typing in the text field.
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    top->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Focus starts in the text field so the user can type the starting text at once.
    edStartingWith->setFocus();
    setMinimumWidth(320);
}

int TSearchGroupByDlg::ShowModal()
{
    // adjustSize runs first so that rect() has its final size before centring. If no screen is
    // known, the dialog stays where Qt placed it.
    adjustSize();
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    return execModal(*this);
}
