#pragma once
// The larger photo viewer: the shown picture stretched over an 832 by 660 box,
// with a "Close" button kept 50 pixels from the right edge of its top panel.
#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;
class QWidget;

class TImageFrm : public QDialog {
    Q_OBJECT
public:
    // Centred on the main window; `owner` (the property screen) only owns it.
    explicit TImageFrm(QWidget* owner = nullptr);

    void setImage(const QImage& image);

    QWidget* panelTop = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* btnClose = nullptr;

    // Creates the viewer on `image`, shows it modally and frees it.
    static void showPicture(QWidget* owner, const QImage& image);

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void placeClose();
};
