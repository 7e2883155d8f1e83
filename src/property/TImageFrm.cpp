/*
 * Builds a modal photo viewer with a top band holding a Close button and a fixed 832 by 660 label
 * that stretches the image to fill it. The static `showPicture` creates the viewer on the stack,
 * sets the image, runs it modally and lets it be destroyed on return. The Close button is
 * positioned by hand whenever the dialog is shown or resized.
 */
#include "TImageFrm.h"

#include "MdiHost.h"
#include "ModalRunner.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TImageFrm::TImageFrm(QWidget* owner) : QDialog(owner ? owner : mainWindowWidget())
{
    setObjectName(QStringLiteral("ImageFrm"));
    setWindowTitle(QStringLiteral("Photos (Larger Viewer)"));
    setMinimumSize(852, 670);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(10, 0, 10, 10);
    lay->setSpacing(0);
    panelTop = new QWidget(this);
    panelTop->setObjectName(QStringLiteral("panelTop"));
    panelTop->setFixedHeight(34);
    btnClose = new QPushButton(QStringLiteral("Close"), panelTop);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setFixedWidth(75);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(panelTop);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(832, 660);
    // Any image is stretched to 832 by 660, whatever its aspect ratio.
    Image1->setScaledContents(true); // stretched to the box
    lay->addWidget(Image1, 1, Qt::AlignCenter);
    resize(852, 704);
}

void TImageFrm::setImage(const QImage& image) { Image1->setPixmap(QPixmap::fromImage(image)); }

void TImageFrm::placeClose()
{
    // At the 852-pixel width the band is 832 wide, so the 75-wide button sits at x = 832 - 75 - 50
    // = 707.
    btnClose->move(panelTop->width() - btnClose->width() - 50, (panelTop->height() - btnClose->height()) / 2);
}

void TImageFrm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    placeClose();
}

void TImageFrm::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    placeClose();
}

void TImageFrm::showPicture(QWidget* owner, const QImage& image)
{
    // The viewer is a local object, so it is destroyed when `execModal` returns.
    TImageFrm frm(owner);
    frm.setImage(image);
    execModal(frm);
}
