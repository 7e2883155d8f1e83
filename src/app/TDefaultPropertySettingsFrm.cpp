/*
 * A screen for editing the DEFAULT_SETTINGS table, whose city, state and zip columns are bound to
 * three edits through the live dataset qDefaults. The constructor builds the title row (the update
 * bar from setupkit, a caption and Close), the group box with the edits and the Save and Cancel
 * buttons, then opens qDefaults and words the state and zip captions for the signed-on user's
 * agency country. Save and Cancel act only while qDefaults is in edit state, and each re-reads it
 * afterwards. closeScreen closes the dataset.
 */
#include "TDefaultPropertySettingsFrm.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "Guard.h"
#include "MainForm.h"
#include "PageKit.h"
#include "PropertyBars.h"
#include "SetupScreenKit.h"
#include "SignOnData.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>


TDefaultPropertySettingsFrm::TDefaultPropertySettingsFrm()
{
    setObjectName(QStringLiteral("DefaultPropertySettingsFrm"));
    setWindowTitle(QStringLiteral("Property Default Settings"));
    // A live table definition naming the table, its key column and the generator that fills that
    // key. The dataset runs on DM1's dbMain, or on no connection at all when no data module exists
    // yet.
    qDefaults = new Dataset(setupkit::liveTableDef(QStringLiteral("qDefaults"),
                                                   QStringLiteral("SELECT * FROM DEFAULT_SETTINGS"),
                                                   QStringLiteral("DEFAULT_SETTINGS"),
                                                   QStringLiteral("DEFAULT_SETTINGS_ID"),
                                                   QStringLiteral("GEN_DEFAULT_SETTINGS_ID")),
                            DM1 ? DM1->dbMain : nullptr, this);
    qDefaults->setObjectName(QStringLiteral("qDefaults"));
    // Each new row gets DEFAULT_SETTINGS_USER_ID = 0 as soon as it is created, before anything is
    // typed into it.
    qDefaults->onNewRecord += [](Dataset& ds) { ds.setValue(QStringLiteral("DEFAULT_SETTINGS_USER_ID"), 0); };

    auto* content = new QWidget(this);
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);

    // topPanel supplies the panel, its row layout and an update bar tied to qDefaults. The caption
    // (stretch factor 1) and Close are added to that same row after the bar, so they sit to its
    // right.
    const setupkit::TopPanel title = setupkit::topPanel(content, qDefaults);
    IB_UpdateBar1 = title.bar;
    auto* caption = pagekit::boldLabel(title.panel, QStringLiteral("Property Default Settings"),
                                       QStringLiteral("lblTitle"));
    QFont cf = caption->font();
    cf.setPointSize(14);
    caption->setFont(cf);
    caption->setAlignment(Qt::AlignCenter);
    title.row->addWidget(caption, 1);
    btnClose = pagekit::button(title.panel, QStringLiteral("btnClose"), QStringLiteral("Close"));
    btnClose->setMinimumWidth(90);
    title.row->addWidget(btnClose);
    outer->addWidget(title.panel);

    auto* box = new QGroupBox(QStringLiteral("Default Choices for Property Addresses"), content);
    box->setObjectName(QStringLiteral("Panel2"));
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(12);
    edDefaultCity = propbars::edit(box, QStringLiteral("edDefaultCity"), qDefaults,
                                   QStringLiteral("DEFAULT_SETTINGS_CITY"));
    edDefaultState = propbars::edit(box, QStringLiteral("edDefaultState"), qDefaults,
                                    QStringLiteral("DEFAULT_SETTINGS_STATE"));
    edDefaultZip = propbars::edit(box, QStringLiteral("edDefaultZip"), qDefaults,
                                  QStringLiteral("DEFAULT_SETTINGS_ZIP"));
    // Only the city edit gets a minimum width; the state and zip columns take whatever width the
    // grid gives them.
    edDefaultCity->setMinimumWidth(260);
    lblAgencyState = pagekit::label(box, QStringLiteral("State/Province"), QStringLiteral("lblAgencyState"));
    lblAgencyZip = pagekit::label(box, QStringLiteral("Zip/Postal Code"), QStringLiteral("lblAgencyZip"));
    grid->addWidget(pagekit::label(box, QStringLiteral("City")), 0, 0);
    grid->addWidget(edDefaultCity, 1, 0);
    grid->addWidget(lblAgencyState, 0, 1);
    grid->addWidget(edDefaultState, 1, 1);
    grid->addWidget(lblAgencyZip, 0, 2);
    grid->addWidget(edDefaultZip, 1, 2);
    auto* buttons = new QHBoxLayout;
    btnSaveChanges = pagekit::button(box, QStringLiteral("btnSaveChanges"), QStringLiteral("Save Changes"));
    btnCancelChanges = pagekit::button(box, QStringLiteral("btnCancelChanges"), QStringLiteral("Cancel Changes"));
    buttons->addWidget(btnSaveChanges);
    buttons->addWidget(btnCancelChanges);
    buttons->addStretch(1);
    // The button row spans all three grid columns on row 2, below the labels (row 0) and the edits
    // (row 1).
    grid->addLayout(buttons, 2, 0, 1, 3);
    auto* boxRow = new QHBoxLayout;
    boxRow->setContentsMargins(12, 0, 12, 0);
    boxRow->addWidget(box);
    boxRow->addStretch(1);
    outer->addLayout(boxRow);
    outer->addStretch(1);
    StatusBar1 = new QStatusBar(content);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    outer->addWidget(StatusBar1);
    setWidget(content);
    // This runs after every widget exists, so it also reaches the buttons that the helper kits
    // created. Any button added later keeps its auto-default.
    for (QPushButton* b : content->findChildren<QPushButton*>())
        b->setAutoDefault(false);

    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
    // Save and Cancel are wrapped in guard(); Close calls close() directly.
    connect(btnSaveChanges, &QPushButton::clicked, this, guard([this] { btnSaveChangesClick(); }));
    connect(btnCancelChanges, &QPushButton::clicked, this, guard([this] { btnCancelChangesClick(); }));
    setEscapeButton(btnClose);

    // Opening the dataset and wording the captions run inside runGuarded, once all the edits are
    // bound to qDefaults.
    runGuarded([this] {
        qDefaults->open();
        // When there is no main form or no signed-on user, the signon helpers are given an empty
        // country.
        const QString country = MainForm && MainForm->AppUser ? MainForm->AppUser->AgencyCountry : QString();
        lblAgencyState->setText(signon::stateCaption(country));
        lblAgencyZip->setText(signon::zipCaption(country));
    });
}

void TDefaultPropertySettingsFrm::btnSaveChangesClick()
{
    // When no edit is in progress there is nothing to post, and the dataset is not re-read either.
    if (!qDefaults->isEditing())
        return;
    qDefaults->post();
    // Re-reads after the post, so the edits show the row as it is now stored.
    qDefaults->refresh();
}

void TDefaultPropertySettingsFrm::btnCancelChangesClick()
{
    if (!qDefaults->isEditing())
        return;
    qDefaults->cancel();
    // Re-reads after the cancel in the same way as a save does.
    qDefaults->refresh();
}

void TDefaultPropertySettingsFrm::closeScreen()
{
    // Called when the screen closes; qDefaults is left closed until a new screen opens it again.
    qDefaults->close();
}
