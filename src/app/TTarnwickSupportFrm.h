#pragma once
// "Tarnwick Software Support": how to reach the maker.
#include <QDialog>

class TTarnwickSupportFrm : public QDialog {
    Q_OBJECT
public:
    explicit TTarnwickSupportFrm(QWidget* parent = nullptr);
    static void Show();
};
