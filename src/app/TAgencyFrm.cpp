/*
 * Builds the agency screen around one live query of the agency table: a top bar bound to the query
 * with an Exit button, a two-column grid of data-aware edits generated from a table of members,
 * columns and captions, a country combo, and a logo panel. The state and zip captions follow a
 * country. At opening the country comes from the signed-on user, and after each post it comes from
 * the posted row, which also updates the user's stored country. The logo is loaded from the file
 * named by agencylogo at construction and is replaced by btnNewLogoClick. closeScreen closes the
 * query.
 */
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
#include "SetupScreenKit.h"
#include "PropertyBars.h"
#include "SignOnData.h"
#include "UiService.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>


// A new list is returned on each call, and its order is the order the combo offers.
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
    DatasetDef def = setupkit::liveTableDef(QStringLiteral("qAgency"), QStringLiteral("select * from agency"),
                                            QStringLiteral("AGENCY"), QStringLiteral("AGENCY_ID"),
                                            QStringLiteral("GEN_AGENCY_ID"));
    // The delete prompt is set on the definition the setup kit returns, before the query is built
    // from it.
    def.deletePrompt = {QStringLiteral("Delete this record?")};
    // The query is parented to the screen and freed with it. With DM1 unset, it gets no
    // connection.
    qAgency = new Dataset(def, DM1 ? DM1->dbMain : nullptr, this);
    qAgency->setObjectName(QStringLiteral("qAgency"));

    auto* content = new QWidget(this);
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 6);
    outer->setSpacing(6);

    // The stretch added after the bar pushes Exit to the right end of the top panel's row.
    const setupkit::TopPanel top = setupkit::topPanel(content, qAgency);
    IB_UpdateBar1 = top.bar;
    top.row->addStretch(1);
    btnExit = pagekit::button(top.panel, QStringLiteral("btnExit"), QStringLiteral("Exit"));
    btnExit->setMinimumWidth(90);
    top.row->addWidget(btnExit);
    outer->addWidget(top.panel);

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
    const auto label = [&](const QString& text, const QString& name = {}) {
        return pagekit::label(content, text, name);
    };
    // These two labels must exist before the field table is built. The table copies their pointers
    // by value, and a null pointer copied there would make an empty caption label in their place.
    lblAgencyState = label(QStringLiteral("State/Province"), QStringLiteral("lblAgencyState"));
    lblAgencyZip = label(QStringLiteral("Zip/Postal Code"), QStringLiteral("lblAgencyZip"));
    // Caption (or its label) over each edit, two to a row after the name.
    struct Field {
        // Each entry holds a pointer to member, so the loop can store every edit it makes into the
        // member that entry names.
        DbLineEdit* TAgencyFrm::*edit;
        const char* name;
        const char* column;
        const char* caption;
        QLabel* label;
    };
    // The order fixes the layout. The name spans both columns of rows 0 and 1. Each later pair
    // fills columns 0 and 1 of the next two rows: contact and phone 1, address 1 and phone 2,
    // address 2 and e-mail, city and state. Zip then ends alone in column 0 of rows 10 and 11.
    const Field fields[] = {
        {&TAgencyFrm::edAgencyName, "edAgencyName", "AGENCY_NAME", "Your Agency Name", nullptr},
        {&TAgencyFrm::edAgencyContact, "edAgencyContact", "AGENCY_CONTACT", "Wardmere Coordinator / Contact Person",
         nullptr},
        {&TAgencyFrm::edAgencyPhone1, "edAgencyPhone1", "AGENCY_PHONE1", "Phone Number", nullptr},
        {&TAgencyFrm::edAgencyAddr1, "edAgencyAddr1", "AGENCY_ADDR1", "Address 1", nullptr},
        {&TAgencyFrm::edAgencyPhone2, "edAgencyPhone2", "AGENCY_PHONE2", "Fax Number / Phone Number #2", nullptr},
        {&TAgencyFrm::edAgencyAddr2, "edAgencyAddr2", "AGENCY_ADDR2", "Address 2", nullptr},
        {&TAgencyFrm::edAgencyEmail, "edAgencyEmail", "AGENCY_EMAIL", "Email Address #1", nullptr},
        {&TAgencyFrm::edAgencyCity, "edAgencyCity", "AGENCY_CITY", "City", nullptr},
        {&TAgencyFrm::edAgencyState, "edAgencyState", "AGENCY_STATE", nullptr, lblAgencyState},
        {&TAgencyFrm::edAgencyZip, "edAgencyZip", "AGENCY_ZIP", nullptr, lblAgencyZip},
    };
    int row = 0;
    int col = 0;
    for (const Field& f : fields) {
        DbLineEdit* e = propbars::edit(content, QString::fromLatin1(f.name), qAgency, QString::fromLatin1(f.column));
        this->*f.edit = e;
        // Only the agency name spans two columns. Every other field takes one column and two rows,
        // with the caption above the edit.
        const int span = f.edit == &TAgencyFrm::edAgencyName ? 2 : 1;
        form->addWidget(f.label ? f.label : label(QString::fromLatin1(f.caption)), row, col, 1, span);
        form->addWidget(e, row + 1, col, 1, span);
        col += span;
        // Once a row pair has both columns filled, placement moves to column 0 two rows down.
        if (col > 1) {
            col = 0;
            row += 2;
        }
    }
    // The name's font can only be changed after the loop has made the edit. It is enlarged by 4
    // points and made bold.
    QFont nf = edAgencyName->font();
    nf.setPointSize(nf.pointSize() + 4);
    nf.setBold(true);
    edAgencyName->setFont(nf);
    cbAgencyCountry = propbars::textCombo(content, QStringLiteral("cbAgencyCountry"), qAgency,
                                          QStringLiteral("AGENCY_COUNTRY"), countries());
    // The country takes the column the loop left free: zip ended at column 0 of row 10, so the
    // country sits beside it in column 1.
    form->addWidget(label(QStringLiteral("Country")), row, col);
    form->addWidget(cbAgencyCountry, row + 1, col);
    row += 2;
    // The stretch on the empty row after the last pair keeps the fields at the top.
    form->setRowStretch(row, 1);
    form->setColumnStretch(0, 1);
    form->setColumnStretch(1, 1);
    body->addLayout(form, 1);

    auto* logoSide = new QVBoxLayout;
    logoSide->setSpacing(6);
    Image1 = new QLabel(content);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The fixed size matches the maximum logo size stated in the hint below.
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
    // Turning auto-default off on every button keeps Enter in an edit from pressing one of them.
    for (QPushButton* b : content->findChildren<QPushButton*>())
        b->setAutoDefault(false);

    connect(btnExit, &QPushButton::clicked, this, [this] { close(); });
    // btnNewLogoClick can throw from reading or writing a logo, so its handler is wrapped in
    // guard.
    connect(btnNewLogo, &QPushButton::clicked, this, guard([this] { btnNewLogoClick(); }));
    // Escape presses Exit.
    setEscapeButton(btnExit);

    // The captions change after a save, not while the country is being typed. The signed-on user's
    // country is stored through shortString, and the captions use the full posted value.
    qAgency->afterPost += [this](Dataset& ds) {
        if (MainForm && MainForm->AppUser)
            MainForm->AppUser->AgencyCountry = TAppUser::shortString(ds.asString(QStringLiteral("AGENCY_COUNTRY")));
        setCountryLabels(ds.asString(QStringLiteral("AGENCY_COUNTRY")));
    };
    // The query is opened under runGuarded. At opening, the captions come from the signed-on
    // user's country, not from the agency row.
    runGuarded([this] {
        qAgency->open();
        setCountryLabels(MainForm && MainForm->AppUser ? MainForm->AppUser->AgencyCountry : QString());
    });
    // loadLogo runs outside runGuarded because it catches AppError itself.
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
    // With no logo file, the frame stays empty and nothing is reported.
    const QString file = agencylogo::logoFileName();
    if (!QFile::exists(file))
        return;
    // Only AppError is swallowed here. Any other exception passes to the caller.
    try {
        Image1->setPixmap(QPixmap::fromImage(agencylogo::readLogoFile(file).image));
    } catch (const AppError&) {
    }
}

void TAgencyFrm::btnNewLogoClick()
{
    // The file dialog opens in the program folder. An empty result means it was cancelled, and
    // nothing changes.
    const QString chosen = ui().chooseOpenFile(QStringLiteral("Open"), programFolder(), {});
    if (chosen.isEmpty())
        return;
    // Checked whole before the old logo is touched; written whole or not at all.
    const agencylogo::Logo logo = agencylogo::readLogoFile(chosen);
    // If readLogoFile throws, this write is never reached. The picture is set only after the write
    // returns, so a failed write leaves the old picture showing.
    agencylogo::writeLogoFile(logo.bytes, agencylogo::logoFileName());
    Image1->setPixmap(QPixmap::fromImage(logo.image));
}

void TAgencyFrm::closeScreen()
{
    // Only the agency query is closed here.
    qAgency->close();
}
