/*
 * Builds two photo views over DM1 datasets: the "Photos" page, bound to qAPhotoLarge, and the
 * "Property Photo" group box, bound to qAPhotoProp. Each one lays out an image control, a
 * read-only "# Photos" edit, navigation and update bars, and an "add photos" button that hands its
 * dataset and photo column to AddPhotoToList. The image, date and caption controls follow the
 * current row through bind(). On the page, an event filter on the large image turns a mouse
 * release or a double-click into a call that shows the current image in TImageFrm.
 */
#include "TPhotosPage.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "Guard.h"
#include "PageKit.h"
#include "PictureTools.h"
#include "PropertyBars.h"
#include "TImageFrm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Makes a grey, fixed-width, read-only count box. Nothing in this file fills it, so the count is
// expected to be written from outside.
QLineEdit* countEdit(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFixedWidth(50);
    e->setStyleSheet(QStringLiteral("background-color: #DBDBDB;"));
    return e;
}

// Makes an image control bound to one photo column of ds, with a fixed size and a box frame.
// Because of the bind, the picture changes whenever the dataset's current row moves.
DbImage* picture(QWidget* parent, const QString& name, Dataset* ds, const QString& column, int w, int h)
{
    auto* img = new DbImage(parent);
    img->setObjectName(name);
    img->bind(ds, column);
    img->setFixedSize(w, h);
    img->setFrameShape(QFrame::Box);
    return img;
}

} // namespace

// ============================ "Photos" page ============================

TPhotosPage::TPhotosPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PhotosTab"));
    Dataset* q = DM1->qAPhotoLarge;
    auto* lay = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    imgAPhotoLarge =
        picture(this, QStringLiteral("imgAPhotoLarge"), q, QStringLiteral("A_PHOTO_LARGE_PHOTO"), 432, 346);
    imgAPhotoLarge->setCursor(Qt::PointingHandCursor);
    // The page filters the image's own events, because the click and double-click handlers are
    // reached only through eventFilter.
    imgAPhotoLarge->installEventFilter(this);
    left->addWidget(imgAPhotoLarge);
    QLabel* hint = pagekit::boldLabel(this, QStringLiteral("  Double-Click on Photo to view in a Larger Viewer  "),
                                      QStringLiteral("lblPhotoViewerHint"));
    left->addWidget(hint);
    left->addStretch(1);
    lay->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(pagekit::label(this, QStringLiteral("Photo Date")));
    auto* date = new DbDateEdit(this);
    date->setObjectName(QStringLiteral("edAPhotoLargeDate"));
    date->bind(q, QStringLiteral("A_PHOTO_LARGE_DATE_TAKEN"));
    dateRow->addWidget(date);
    dateRow->addSpacing(20);
    dateRow->addWidget(pagekit::label(this, QStringLiteral("# Photos")));
    edNumAPhotoLarge = countEdit(this, QStringLiteral("edNumAPhotoLarge"));
    dateRow->addWidget(edNumAPhotoLarge);
    dateRow->addStretch(1);
    right->addLayout(dateRow);
    right->addWidget(pagekit::label(this, QStringLiteral("Photo Caption / Notes")));
    auto* caption = new DbMemo(this);
    caption->setObjectName(QStringLiteral("memAPhotoLargeCaption"));
    caption->bind(q, QStringLiteral("A_PHOTO_LARGE_CAPTION"));
    caption->setMaximumHeight(160);
    right->addWidget(caption);
    auto* bars = new QHBoxLayout;
    // Both bars are given the same dataset q, so navigating and editing act on the row that the
    // image, date and caption show.
    bars->addWidget(propbars::navigationBar(this, QStringLiteral("nbAPhotoLarge"), q));
    bars->addWidget(propbars::updateBar(this, QStringLiteral("ubAPhotoLarge"), q));
    bars->addStretch(1);
    right->addLayout(bars);
    BitBtn46 = pagekit::button(this, QStringLiteral("BitBtn46"), QStringLiteral("Add Photos for This Property"));
    auto* add = new QHBoxLayout;
    add->addWidget(BitBtn46);
    add->addStretch(1);
    right->addLayout(add);
    right->addStretch(1);
    lay->addLayout(right, 1);

    connect(BitBtn46, &QPushButton::clicked, this, guard([this] { BitBtn46Click(); }));
}

// The number 346 passed here is the same as the frame height given to imgAPhotoLarge in the
// constructor.
void TPhotosPage::BitBtn46Click()
{
    AddPhotoToList(DM1->qAPhotoLarge, QStringLiteral("A_PHOTO_LARGE_PHOTO"), 346);
}

void TPhotosPage::imgAPhotoLargeClick() { TImageFrm::showPicture(window(), imgAPhotoLarge->image()); }
void TPhotosPage::imgAPhotoLargeDblClick() { TImageFrm::showPicture(window(), imgAPhotoLarge->image()); }

// Only events for imgAPhotoLarge are handled here; all other objects fall through to
// QWidget::eventFilter.
bool TPhotosPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgAPhotoLarge) {
        // A double-click's first press already opened the viewer as a click.
        if (event->type() == QEvent::MouseButtonRelease)
            runGuarded([this] { imgAPhotoLargeClick(); });
        else if (event->type() == QEvent::MouseButtonDblClick) {
            runGuarded([this] { imgAPhotoLargeDblClick(); });
            // Returning true consumes the double-click, so the image itself never receives it; the
            // release is not consumed and still reaches the image.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ============================ photo box of "Member Info" ============================

TPropPhotoBox::TPropPhotoBox(QWidget* parent) : QGroupBox(QStringLiteral("Property Photo"), parent)
{
    setObjectName(QStringLiteral("gbPropPhoto"));
    Dataset* q = DM1->qAPhotoProp;
    auto* lay = new QVBoxLayout(this);
    btnAddPropPhotos =
        pagekit::button(this, QStringLiteral("btnAddPropPhotos"), QStringLiteral("Add Property Photos "));
    lay->addWidget(btnAddPropPhotos);
    imgPropPhoto = picture(this, QStringLiteral("imgPropPhoto"), q, QStringLiteral("A_PHOTO_PROP_PHOTO"), 242, 181);
    lay->addWidget(imgPropPhoto);
    auto* count = new QHBoxLayout;
    count->addWidget(pagekit::label(this, QStringLiteral("# Photos")));
    edNumPhotosProp = countEdit(this, QStringLiteral("edNumPhotosProp"));
    count->addWidget(edNumPhotosProp);
    count->addStretch(1);
    lay->addLayout(count);
    auto* bars = new QHBoxLayout;
    bars->addWidget(propbars::navigationBar(this, QStringLiteral("nbAPhotoProp"), q));
    bars->addWidget(propbars::updateBar(this, QStringLiteral("ubAPhotoProp"), q));
    lay->addLayout(bars);
    lay->addStretch(1);
    setFixedWidth(262);
    connect(btnAddPropPhotos, &QPushButton::clicked, this, guard([this] { btnAddPropPhotosClick(); }));
}

void TPropPhotoBox::btnAddPropPhotosClick()
{
    // When DM1->qProperty has no current row, nothing is added, so photos are never added without
    // a property.
    if (!pagekit::hasRow(DM1->qProperty))
        return;
    // The number 181 passed here is the same as the frame height of imgPropPhoto.
    AddPhotoToList(DM1->qAPhotoProp, QStringLiteral("A_PHOTO_PROP_PHOTO"), 181);
}
