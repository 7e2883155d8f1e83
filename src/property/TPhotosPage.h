#pragma once
// The property screen's "Photos" page over DM1.qAPhotoLarge, and the photo box
// of its "Member Info" page over DM1.qAPhotoProp. A click or double-click on a
// photo of the page opens the larger viewer.
#include <QGroupBox>
#include <QWidget>

class DbImage;
class QLineEdit;
class QPushButton;

class TPhotosPage : public QWidget {
    Q_OBJECT
public:
    explicit TPhotosPage(QWidget* parent);

    DbImage* imgAPhotoLarge = nullptr;
    QLineEdit* edNumAPhotoLarge = nullptr;
    QPushButton* BitBtn46 = nullptr;

    void BitBtn46Click();
    void imgAPhotoLargeClick();
    void imgAPhotoLargeDblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class TPropPhotoBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TPropPhotoBox(QWidget* parent);

    DbImage* imgPropPhoto = nullptr;
    QLineEdit* edNumPhotosProp = nullptr;
    QPushButton* btnAddPropPhotos = nullptr;

    void btnAddPropPhotosClick();
};
