#pragma once
// The list of every document of every property, inspection and violation, by
// the property's area, beat, type and status, the kinds of document and words
// of the title or the path; a document is opened from its row.
#include "TListScreen.h"

class QCheckBox;
class QPushButton;

class TNewListOfDocumentsFrm : public TListScreen {
    Q_OBJECT
public:
    TNewListOfDocumentsFrm();
    ~TNewListOfDocumentsFrm() override;

    // The menu commands: the open list's rows read again and shown normally, or a new one.
    static TNewListOfDocumentsFrm* ShowList();
    static ListScreenConfig makeConfig();

    QCheckBox *ckProperty = nullptr, *ckCpted = nullptr, *ckViolations = nullptr;
    QPushButton* BitBtn8 = nullptr; // "Display Highlighted Document"

    // "Display Highlighted Document" and the double-click: the row's file, through
    // the one document opener.
    void BitBtn8Click();
    void gridDoubleClick() override;
    // Bound to nothing.
    void printReport() override {}
    void exportList() override {}

protected:
    QString listStatement() const override;
    void extraFilterTerms(QStringList& terms, QVariantMap* params) const override;
};

// The window while it exists; null otherwise.
extern TNewListOfDocumentsFrm* NewListOfDocumentsFrm;
