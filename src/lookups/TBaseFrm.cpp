/*
 * Builds the frame of every maintenance screen. From the descendant's DatasetDef it makes the
 * screen's query, then adds a bar of navigation, update and search buttons bound to that query, a
 * caption, and an empty client area that the descendant fills through clientLayout(). Close sits
 * outside the bar's layout. It is positioned by placeBarButtons, which runs at the end of the
 * constructor and again on each resize of the bar, through the event filter on Panel1.
 */
#include "TBaseFrm.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TBaseFrm::TBaseFrm(DatasetDef def)
{
    setObjectName(QStringLiteral("BaseFrm"));
    resize(638, 450);

    // This only changes the local copy, because def is taken by value; the caller's definition
    // stays as it was.
    if (def.deletePrompt.isEmpty())
        def.deletePrompt = {QStringLiteral("Delete this record?")};
    // DM1 may be null here. In that case the query is built with a null connection instead of
    // dereferencing DM1.
    IB_Query1 = new Dataset(def, DM1 ? DM1->dbMain : nullptr, this);
    IB_Query1->setObjectName(QStringLiteral("IB_Query1"));

    content_ = new QWidget(this);
    auto* outer = new QVBoxLayout(content_);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel1 = new QFrame(content_);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFixedHeight(30);
    auto* bar = new QHBoxLayout(Panel1);
    // The 30-pixel bar holds the 25-pixel bar buttons inside its frame.
    bar->setContentsMargins(2, 1, 2, 1);
    bar->setSpacing(4);
    IB_NavigationBar1 = new DbNavigationBar(Panel1);
    IB_NavigationBar1->setObjectName(QStringLiteral("IB_NavigationBar1"));
    IB_UpdateBar1 = new DbUpdateBar(Panel1);
    IB_UpdateBar1->setObjectName(QStringLiteral("IB_UpdateBar1"));
    IB_SearchBar1 = new DbSearchBar(Panel1);
    IB_SearchBar1->setObjectName(QStringLiteral("IB_SearchBar1"));
    // The casts give the initializer list a single element type. Each bar is bound to IB_Query1
    // and added to the bar from left to right.
    for (DbBarBase* b : {static_cast<DbBarBase*>(IB_NavigationBar1), static_cast<DbBarBase*>(IB_UpdateBar1),
                         static_cast<DbBarBase*>(IB_SearchBar1)}) {
        b->setDataset(IB_Query1);
        bar->addWidget(b);
    }
    caption_ = new QLabel(Panel1);
    caption_->setObjectName(QStringLiteral("Panel1Caption"));
    caption_->setAlignment(Qt::AlignCenter);
    // Stretch 1 gives the caption all the room between the bars and the right edge, and the
    // caption is centred in that room.
    bar->addWidget(caption_, 1);
    // Right-anchored, outside the layout so it keeps its place on resizing.
    btnClose = new QPushButton(QStringLiteral("Close"), Panel1);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &TBaseFrm::btnCloseClick);
    // Watching Panel1's events lets eventFilter re-place Close whenever the bar changes size.
    Panel1->installEventFilter(this);
    outer->addWidget(Panel1);

    client_ = new QWidget(content_);
    client_->setObjectName(QStringLiteral("ClientArea"));
    clientLayout_ = new QVBoxLayout(client_);
    clientLayout_->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(client_, 1);

    setWidget(content_);
    // Because this call is made inside the constructor, it runs TBaseFrm's own version even when a
    // descendant overrides it. An override first takes effect on the bar's next resize.
    placeBarButtons();
}

TBaseFrm::~TBaseFrm() = default;

void TBaseFrm::btnCloseClick() { close(); }

QString TBaseFrm::panelCaption() const { return caption_->text(); }

void TBaseFrm::setPanelCaption(const QString& text, int pointSize, bool bold)
{
    QFont f = caption_->font();
    f.setPointSize(pointSize);
    f.setBold(bold);
    caption_->setFont(f);
    caption_->setText(text);
}

void TBaseFrm::placeBarButtons()
{
    // Close goes 5 pixels in from the right edge and is centred vertically. For example, a 30-high
    // bar and a 25-high button give y = (30-25)/2 = 2.
    btnClose->move(Panel1->width() - btnClose->width() - 5, (Panel1->height() - btnClose->height()) / 2);
}

bool TBaseFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Panel1 && event->type() == QEvent::Resize)
        placeBarButtons();
    // Every event is passed on, so the filter only observes Panel1 and never swallows its events.
    return ChildScreen::eventFilter(watched, event);
}
