#pragma once
// The property screen's "Documents" page over DM1.qPropertyDoc: references to
// document files kept on disk, opened through the one document opener.
#include <QWidget>

class DbGrid;
class QPushButton;

class TDocumentsPage : public QWidget {
    Q_OBJECT
public:
    explicit TDocumentsPage(QWidget* parent);

    DbGrid* IB_Grid9 = nullptr;
    QPushButton* btnAddPropDoc = nullptr;
    QPushButton* btnFind = nullptr;
    QPushButton* btnDisplayPropertyDocs = nullptr;

    void btnAddPropDocClick();
    void btnFindClick();
    void btnDisplayPropertyDocsClick();
    void IB_Grid9DblClick() { btnDisplayPropertyDocsClick(); }
};
