// The property screen's ways to another property: the search dialogs, the
// go-to picker and the lists of properties and of people.
#include "TPropertyFrm.h"

#include "DM1.h"
#include "DM2.h"
#include "Dataset.h"
#include "Errors.h"
#include "Guard.h"
#include "PropertyHost.h"
#include "DbGrid.h"
#include "TFindDlg.h"
#include "TGoToAnotherPropertyFrm.h"
#include "TSearchPropByDlg.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <memory>

namespace {

// Closes a query when the search is over, whatever happened.
struct Closer {
    Dataset* ds;
    ~Closer()
    {
        if (ds)
            ds->close();
    }
};

// Shows a result dialog over an open search query; the chosen row's property
// key, or 0 when the dialog was cancelled or the list is empty.
int chooseRow(TFindDlg* dlg, const QString& caption, const QString& okCaption, const QString& keyColumn)
{
    std::unique_ptr<TFindDlg> owner(dlg);
    dlg->setWindowTitle(caption);
    dlg->btnOK->setText(okCaption);
    Dataset* rows = dlg->IB_Grid1->dataset();
    if (dlg->ShowModal() != QDialog::Accepted || !rows->isOpen() || rows->isEmpty())
        return 0;
    return rows->asInt(keyColumn);
}

int typeIdOf(const QString& typeName)
{
    Dataset* q = DM2->qRptPropTypeNumberLookup;
    Closer c{q};
    q->close();
    q->setParam(QStringLiteral("TNAME"), typeName);
    q->open();
    return q->isEmpty() ? 0 : q->asInt(QStringLiteral("TYPE_ID"));
}

} // namespace

void TPropertyFrm::connectSearchCommands()
{
    const auto wire = [this](QPushButton* b, void (TPropertyFrm::*handler)()) {
        connect(b, &QPushButton::clicked, this, guard([this, handler] { (this->*handler)(); }));
    };
    wire(BitBtn10, &TPropertyFrm::BitBtn10Click);
    wire(btnGoToAnotherProperty, &TPropertyFrm::btnGoToAnotherPropertyClick);
    wire(btnGoToAnotherPerson, &TPropertyFrm::btnGoToAnotherPersonClick);
    connect(actFind, &QAction::triggered, this, guard([this] { btnFindPropClick(); }));
}

void TPropertyFrm::showPage(const QString& name)
{
    QWidget* w = PageControl1->findChild<QWidget*>(name);
    const int index = w ? PageControl1->indexOf(w) : -1;
    // The page's own processing opens its names, so the page never shows an
    // empty grid for a property that has names.
    if (index >= 0 && index != PageControl1->currentIndex())
        PageControl1->setCurrentIndex(index);
    else if (index >= 0)
        PageControl1Change(nullptr);
}

void TPropertyFrm::btnFindPropClick()
{
    if (!DM1 || !DM2)
        throw AppError(QStringLiteral("The data module does not exist"));
    Dataset* types = DM2->qRptPropType;
    Closer closeTypes{types};
    if (!types->isOpen())
        types->open();
    TSearchPropByDlg search;
    if (search.ShowModal() != QDialog::Accepted)
        return;
    // As typed: the queries upper-case both sides in the database, so that they agree.
    const QString start = search.edNameStartingWith->text();
    const QString goTo = QStringLiteral("Go To This Property");

    if (search.rbSpecificPropertyType->isChecked()) {
        // The choice between property and person name does not apply here.
        Dataset* q = DM1->qFindPropInfo;
        Closer c{q};
        q->close();
        q->setParam(QStringLiteral("STARTINGWITH"), start);
        q->setParam(QStringLiteral("PROPTYPEID"), typeIdOf(search.lucSearchByPropTypeOf->currentText()));
        q->open();
        if (const int id = chooseRow(TFindDlg::makeFindPropInfoDlg(q),
                                     QStringLiteral("Search For a Property (qFindPropInfo)"), goTo,
                                     QStringLiteral("PROPERTY_ID")))
            ShowPropertyOnPage(id);
        return;
    }
    if (search.rbPropertyName->isChecked()) {
        Dataset* q = DM1->qFindProp;
        Closer c{q};
        q->close();
        q->setParam(QStringLiteral("SAID"), StartAreaID);
        q->setParam(QStringLiteral("EAID"), EndAreaID);
        q->setParam(QStringLiteral("STARTINGWITH"), start);
        q->open();
        if (const int id = chooseRow(TFindDlg::makeFindPropDlg(q), QStringLiteral("Search For a Property"), goTo,
                                     QStringLiteral("SP_FP_PROPERTY_ID")))
            ShowPropertyOnPage(id);
        return;
    }
    int id = 0;
    {
        Dataset* q = DM1->qFindLastName;
        Closer c{q};
        q->close();
        q->setParam(QStringLiteral("STARTINGWITH"), start);
        q->open();
        id = chooseRow(TFindDlg::makeFindNameDlg(q), QStringLiteral("Search For a Last Name or Company Name"),
                       QStringLiteral("Go To This Name"), QStringLiteral("PROPERTY_ID"));
    }
    if (id)
        ShowPropertyOnPage(id);
    // "All Names" whether or not a name was chosen.
    showPage(QStringLiteral("NamesTab"));
}

void TPropertyFrm::BitBtn10Click()
{
    std::unique_ptr<TGoToAnotherPropertyFrm> picker(new TGoToAnotherPropertyFrm);
    if (picker->ShowModal() != QDialog::Accepted)
        return;
    if (const int id = picker->currentPropertyId())
        ShowPropertyOnPage(id);
}

void TPropertyFrm::btnGoToAnotherPropertyClick() { host::showPropertyList(); }

void TPropertyFrm::btnGoToAnotherPersonClick() { host::showPeopleList(); }
