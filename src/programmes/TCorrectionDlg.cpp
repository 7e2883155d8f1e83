/*
 * Modal dialog that asks for a comment, with OK and Cancel; OK accepts, Cancel rejects, and the
 * caller reads edComment after it closes. OK is the default button, so Enter accepts. Cancel is
 * kept from becoming default on focus, and the title bar buttons are stripped, so the two buttons
 * are the intended way out.
 */
#include "TCorrectionDlg.h"

#include "MdiHost.h"
#include "TitleStrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TCorrectionDlg::TCorrectionDlg(QWidget* parent)
    : QDialog(parent ? parent : mainWindowWidget(), Qt::Dialog)
{
    setObjectName(QStringLiteral("CorrectionDlg"));
    setWindowTitle(QStringLiteral("Confirm correction"));
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Comment"), this);
    edComment = new QLineEdit(this);
    edComment->setObjectName(QStringLiteral("edComment"));
    edComment->setMaxLength(255); // TRANSACTIONS.COMMENT
    label->setBuddy(edComment);
    lay->addWidget(label);
    lay->addWidget(edComment);
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // Without this, focusing Cancel would make Enter press it instead of OK.
    CancelBtn->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    lay->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    titlestrip::noTitleBarButtons(this);
    resize(420, 110);
}
