#pragma once
// The property screen's first page ("Member Info"): the property's addresses
// with their phones and access information, and the property overview. Its
// buttons run the screen's handlers; its controls are reached by name.
#include <QWidget>

class TPropertyFrm;

class PropInfoPage : public QWidget {
    Q_OBJECT
public:
    PropInfoPage(TPropertyFrm& screen, QWidget* parent);

private:
    QWidget* buildAddresses(TPropertyFrm& screen);
    QWidget* buildOverview(TPropertyFrm& screen);
    QWidget* buildPhonesAndAccess(TPropertyFrm& screen);
};
