/*
 * Builds the shared options window in code: a caption panel with Close, a prompt line, four group
 * boxes in a row, and a tab control for the screen's reports. The area and beat combos hold each
 * lookup row's name as text and its key as item data. areaKey, beatKey and shownAreaKey read that
 * key back, so a repeated name still gives the right row.
 */
#include "ReportOptionsScreen.h"

#include "DM2.h"
#include "Dataset.h"
#include "LabelControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A group box with its tick over an optional combo; the stretch keeps both at the top when the row
// of boxes is taller.
QGroupBox* choiceBox(const QString& title, QCheckBox* all, QComboBox* combo, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(8, 4, 8, 6);
    l->addWidget(all);
    if (combo)
        l->addWidget(combo);
    l->addStretch();
    return box;
}

QCheckBox* tick(const QString& name, const QString& text, QWidget* parent)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

// Keeps the combo at least 180 wide however the four boxes share the row.
QComboBox* lookupCombo(const QString& name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setMinimumWidth(180);
    return c;
}

} // namespace

ReportOptionsScreen::ReportOptionsScreen(const QString& formName, const QString& caption)
{
    setObjectName(formName);
    setWindowTitle(caption);
    // A sub-window with a title bar but, since CustomizeWindowHint leaves out the other hints, no
    // title-bar buttons; the panel's Close button closes it.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* content = new QWidget(this);
    Panel1 = new CaptionPanel(QStringLiteral("Panel1"), content);
    Panel1->setCaption(caption);
    btnClose = new QPushButton(QStringLiteral("Close"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    Panel1->setRightButton(btnClose);
    Panel1->setRightGap(50);

    lblChoose = new QLabel(
        QStringLiteral("Choose the Area, Beat, Property Type and Activity Status you want included in your Reports"),
        content);
    lblChoose->setObjectName(QStringLiteral("Panel2"));
    lblChoose->setAlignment(Qt::AlignCenter);
    lblChoose->setFrameShape(QFrame::StyledPanel);
    lblChoose->setMinimumHeight(28);

    cbAllAreas = tick(QStringLiteral("cbAllAreas"), QStringLiteral("All Areas"), content);
    cxArea = lookupCombo(QStringLiteral("cxArea"), content);
    cbAllBeats = tick(QStringLiteral("cbAllBeats"), QStringLiteral("All Beats"), content);
    cxBeat = lookupCombo(QStringLiteral("cxBeat"), content);
    cbAllTypes = tick(QStringLiteral("cbAllTypes"), QStringLiteral("All Property Types"), content);
    cbAllStatuses = tick(QStringLiteral("cbAllStatuses"), QStringLiteral("All Activity Statuses"), content);
    auto* typeBox = choiceBox(QStringLiteral("Property Type"), cbAllTypes, nullptr, content);
    auto* statusBox = choiceBox(QStringLiteral("Activity Status"), cbAllStatuses, nullptr, content);
    typeBox->setObjectName(QStringLiteral("GroupBox3"));
    statusBox->setObjectName(QStringLiteral("GroupBox4"));
    // Disabling the boxes also disables their ticks, so only area and beat can be changed here.
    typeBox->setEnabled(false);
    statusBox->setEnabled(false);
    auto* areaBox = choiceBox(QStringLiteral("Area"), cbAllAreas, cxArea, content);
    auto* beatBox = choiceBox(QStringLiteral("Beat"), cbAllBeats, cxBeat, content);
    areaBox->setObjectName(QStringLiteral("GroupBox1"));
    beatBox->setObjectName(QStringLiteral("GroupBox2"));

    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(10);
    // Stretch 1 each gives the four boxes equal shares of the width.
    for (QGroupBox* b : {areaBox, beatBox, typeBox, statusBox})
        boxes->addWidget(b, 1);

    PageControl1 = new QTabWidget(content);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 10, 16, 12);
    body->setSpacing(10);
    body->addWidget(lblChoose);
    body->addLayout(boxes);
    body->addWidget(PageControl1, 1);
    auto* main = new QVBoxLayout(content);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(Panel1);
    main->addLayout(body, 1);
    setWidget(content);
    setEscapeButton(btnClose);
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
}

// All three colour groups get the colour, so the grey also shows while the combo is disabled.
void ReportOptionsScreen::setComboActive(QComboBox* combo, bool active)
{
    combo->setEnabled(active);
    const QColor colour = active ? QColor(Qt::white) : QColor(128, 128, 128);
    QPalette p = combo->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Base, colour);
        p.setColor(g, QPalette::Button, colour);
    }
    combo->setPalette(p);
    combo->setAutoFillBackground(true);
}

// Without DM2 it does nothing. Adding the first area makes it the shown item, yet the beats are
// loaded for every area, not only for that one.
void ReportOptionsScreen::loadLookups()
{
    if (!DM2)
        return;
    for (Dataset* ds : {DM2->qRptArea, DM2->qRptBeat})
        if (!ds->isOpen())
            ds->open();
    cxArea->clear();
    Dataset* areas = DM2->qRptArea;
    for (int r = 0; r < areas->recordCount(); ++r)
        cxArea->addItem(areas->rowValue(r, QStringLiteral("AREA_NAME")).toString(),
                        areas->rowValue(r, QStringLiteral("AREA_ID")));
    loadBeats(std::nullopt);
}

// The combo is cleared before the DM2 check, so without DM2 it is left empty.
void ReportOptionsScreen::loadBeats(std::optional<int> area)
{
    cxBeat->clear();
    if (!DM2)
        return;
    // The beats of the area come with their keys, so that a beat name used in
    // two areas finds the right one.
    Dataset* beats = DM2->qRptBeat;
    if (!beats->isOpen())
        beats->open();
    for (int r = 0; r < beats->recordCount(); ++r) {
        // Rows are kept by their AREA_ID; with no area, every row goes in.
        if (area && beats->rowValue(r, QStringLiteral("AREA_ID")).toInt() != *area)
            continue;
        cxBeat->addItem(beats->rowValue(r, QStringLiteral("BEAT_NAME")).toString(),
                        beats->rowValue(r, QStringLiteral("BEAT_ID")));
    }
}

// Index -1 means an empty combo or no selection; otherwise the result is the key stored with the
// item, not its text.
std::optional<int> ReportOptionsScreen::shownAreaKey() const
{
    if (cxArea->currentIndex() < 0)
        return std::nullopt;
    return cxArea->currentData().toInt();
}

// The tick wins over the combo: when it is ticked the result is none, even while an area is shown.
std::optional<int> ReportOptionsScreen::areaKey() const
{
    return cbAllAreas->isChecked() ? std::nullopt : shownAreaKey();
}

std::optional<int> ReportOptionsScreen::beatKey() const
{
    if (cbAllBeats->isChecked() || cxBeat->currentIndex() < 0)
        return std::nullopt;
    return cxBeat->currentData().toInt();
}
