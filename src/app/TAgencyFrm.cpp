#include "TAgencyFrm.h"

#include "AgencyLogo.h"
#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "Errors.h"
#include "Guard.h"
#include "MainForm.h"
#include "PageKit.h"
#include "Program.h"
#include "PropertyBars.h"
#include "SignOnData.h"
#include "UiService.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

DatasetDef agencyDef()
{
    DatasetDef def;
    def.name = QStringLiteral("qAgency");
    def.select = QStringLiteral("select * from agency");
    def.keyColumns = {QStringLiteral("AGENCY_ID")};
    def.updateTable = QStringLiteral("AGENCY");
    def.generatorColumn = QStringLiteral("AGENCY_ID");
    def.generator = QStringLiteral("GEN_AGENCY_ID");
    def.live = true;
    def.fetchAll = true;
    def.deletePrompt = {QStringLiteral("Delete this record?")};
    return def;
}

} // namespace

QStringList TAgencyFrm::countries()
{
    return {QStringLiteral("USA"),    QStringLiteral("Canada"),  QStringLiteral("Japan"),
            QStringLiteral("Australia"), QStringLiteral("Mexico"), QStringLiteral("Nigeria"),
            QStringLiteral("Russia"), QStringLiteral("Afghanistan")};
}

TAgencyFrm::TAgencyFrm()
{
    setObjectName(QStringLiteral("AgencyFrm"));
    setWindowTitle(QStringLiteral("Your Agency Information"));
    qAgency = new Dataset(agencyDef(), DM1 ? DM1->dbMain : nullptr, this);
    qAgency->setObjectName(QStringLiteral("qAgency"));

    auto* content = new QWidget(this);
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 6);
    outer->setSpacing(6);

    auto* top = new QFrame(content);
    top->setObjectName(QStringLiteral("Panel1"));
    top->setFrameShape(QFrame::StyledPanel);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(4, 2, 4, 2);
    IB_UpdateBar1 = new DbUpdateBar(top);
    IB_UpdateBar1->setObjectName(QStringLiteral("IB_UpdateBar1"));
    IB_UpdateBar1->setButtons(DbUpdateBar::Edit | DbUpdateBar::Post | DbUpdateBar::Cancel);
    IB_UpdateBar1->setDataset(qAgency);
    bar->addWidget(IB_UpdateBar1);
    bar->addStretch(1);
    btnExit = pagekit::button(top, QStringLiteral("btnExit"), QStringLiteral("Exit"));
    btnExit->setMinimumWidth(90);
    bar->addWidget(btnExit);
    outer->addWidget(top);

    auto* heading = pagekit::boldLabel(content, QStringLiteral("Your Agency Name and Logo"),
                                       QStringLiteral("lblHeading"));
    QFont hf = heading->font();
    hf.setPointSize(14);
    heading->setFont(hf);
    heading->setAlignment(Qt::AlignCenter);
    outer->addWidget(heading);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(12, 0, 12, 0);
    body->setSpacing(24);
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(2);
    int row = 0;
    const auto field = [&](int col, QLabel* label, QWidget* edit, int span = 1) {
        form->addWidget(label, row, col, 1, span);
        form->addWidget(edit, row + 1, col, 1, span);
    };
    const auto edit = [&](const char* name, const char* column) {
        return propbars::edit(content, QString::fromLatin1(name), qAgency, QString::fromLatin1(column));
    };
    const auto label = [&](const QString& text, const QString& name = {}) {
        return pagekit::label(content, text, name);
    };
    edAgencyName = edit("edAgencyName", "AGENCY_NAME");
    QFont nf = edAgencyName->font();
    nf.setPointSize(nf.pointSize() + 4);
    nf.setBold(true);
    edAgencyName->setFont(nf);
    field(0, label(QStringLiteral("Your Agency Name")), edAgencyName, 2);
    row += 2;
    edAgencyContact = edit("edAgencyContact", "AGENCY_CONTACT");
    edAgencyPhone1 = edit("edAgencyPhone1", "AGENCY_PHONE1");
    field(0, label(QStringLiteral("Wardmere Coordinator / Contact Person")), edAgencyContact);
    field(1, label(QStringLiteral("Phone Number")), edAgencyPhone1);
    row += 2;
    edAgencyAddr1 = edit("edAgencyAddr1", "AGENCY_ADDR1");
    edAgencyPhone2 = edit("edAgencyPhone2", "AGENCY_PHONE2");
    field(0, label(QStringLiteral("Address 1")), edAgencyAddr1);
    field(1, label(QStringLiteral("Fax Number / Phone Number #2")), edAgencyPhone2);
    row += 2;
    edAgencyAddr2 = edit("edAgencyAddr2", "AGENCY_ADDR2");
    edAgencyEmail = edit("edAgencyEmail", "AGENCY_EMAIL");
    field(0, label(QStringLiteral("Address 2")), edAgencyAddr2);
    field(1, label(QStringLiteral("Email Address #1")), edAgencyEmail);
    row += 2;
    edAgencyCity = edit("edAgencyCity", "AGENCY_CITY");
    edAgencyState = edit("edAgencyState", "AGENCY_STATE");
    lblAgencyState = label(QStringLiteral("State/Province"), QStringLiteral("lblAgencyState"));
    field(0, label(QStringLiteral("City")), edAgencyCity);
    field(1, lblAgencyState, edAgencyState);
    row += 2;
    edAgencyZip = edit("edAgencyZip", "AGENCY_ZIP");
    lblAgencyZip = label(QStringLiteral("Zip/Postal Code"), QStringLiteral("lblAgencyZip"));
    cbAgencyCountry = propbars::textCombo(content, QStringLiteral("cbAgencyCountry"), qAgency,
                                          QStringLiteral("AGENCY_COUNTRY"), countries());
    field(0, lblAgencyZip, edAgencyZip);
    field(1, label(QStringLiteral("Country")), cbAgencyCountry);
    row += 2;
    form->setRowStretch(row, 1);
    form->setColumnStretch(0, 1);
    form->setColumnStretch(1, 1);
    body->addLayout(form, 1);

    auto* logoSide = new QVBoxLayout;
    logoSide->setSpacing(6);
    Image1 = new QLabel(content);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(375, 320);
    Image1->setAlignment(Qt::AlignCenter);
    logoSide->addWidget(Image1);
    auto* hint = label(QStringLiteral("Images/Logos must be of type \"bmp\" and have maximum pixel sizes of 320 "
                                      "height and 375 width"),
                       QStringLiteral("lblLogoHint"));
    hint->setWordWrap(true);
    hint->setFixedWidth(375);
    logoSide->addWidget(hint);
    btnNewLogo = pagekit::button(content, QStringLiteral("btnNewLogo"), QStringLiteral("Locate and Insert New Logo"));
    logoSide->addWidget(btnNewLogo);
    logoSide->addStretch(1);
    body->addLayout(logoSide);
    outer->addLayout(body, 1);
    setWidget(content);
    for (QPushButton* b : content->findChildren<QPushButton*>())
        b->setAutoDefault(false);

    connect(btnExit, &QPushButton::clicked, this, [this] { close(); });
    connect(btnNewLogo, &QPushButton::clicked, this, guard([this] { btnNewLogoClick(); }));
    setEscapeButton(btnExit, qAgency);

    qAgency->afterPost += [this](Dataset& ds) {
        if (MainForm && MainForm->AppUser)
            MainForm->AppUser->AgencyCountry = TAppUser::shortString(ds.asString(QStringLiteral("AGENCY_COUNTRY")));
        setCountryLabels(ds.asString(QStringLiteral("AGENCY_COUNTRY")));
    };
    runGuarded([this] {
        qAgency->open();
        setCountryLabels(MainForm && MainForm->AppUser ? MainForm->AppUser->AgencyCountry : QString());
    });
    loadLogo();
}

void TAgencyFrm::setCountryLabels(const QString& country)
{
    lblAgencyState->setText(signon::stateCaption(country));
    lblAgencyZip->setText(signon::zipCaption(country));
}

// The logo as the program folder holds it; a file that cannot be shown leaves
// the frame empty (the welcome panel reports it).
void TAgencyFrm::loadLogo()
{
    const QString file = agencylogo::logoFileName();
    if (!QFile::exists(file))
        return;
    try {
        Image1->setPixmap(QPixmap::fromImage(agencylogo::readLogoFile(file).image));
    } catch (const AppError&) {
    }
}

void TAgencyFrm::btnNewLogoClick()
{
    const QString chosen = ui().chooseOpenFile(QStringLiteral("Open"), programFolder(), {});
    if (chosen.isEmpty())
        return;
    // Checked whole before the old logo is touched; written whole or not at all.
    const agencylogo::Logo logo = agencylogo::readLogoFile(chosen);
    agencylogo::writeLogoFile(logo.bytes, agencylogo::logoFileName());
    Image1->setPixmap(QPixmap::fromImage(logo.image));
}

void TAgencyFrm::closeScreen()
{
    // A change still being typed is saved rather than dropped; a refusal keeps the screen open.
    qAgency->checkBrowseMode();
    qAgency->close();
}
