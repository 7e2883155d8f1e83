/*
 * Shared pieces for the membership tests: a PropertyFixture with two properties, where Birch Court
 * can be given membership 80; a router that hands each modal dialog to the script a test set for
 * its type; and a script builder that fills in a transaction through its controls and saves it. A
 * test fills Dialogs before it triggers a dialog, calls showMemberPage to get the transactions tab
 * with Birch Court current, and reads the results back through rowBalances and totals.
 */
#pragma once
// The memberships tests' pieces: a property with a membership, the dialogs
// driven through their controls, a transaction entered as a person does.
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "DialogScripts.h"
#include "Errors.h"
#include "ModalRunner.h"
#include "ModalScope.h"
#include "OtherUsers.h"
#include "PropertyFixture.h"
#include "RecordingUi.h"
#include "ScreenFit.h"
#include "TestBounds.h"
#include "TCorrectionDlg.h"
#include "TLcComboBox.h"
#include "TMemberSettingsDlg.h"
#include "TMemberTransactionsDlg.h"
#include "TMembershipLookupEditor.h"
#include "TTransactionsPage.h"
#include "Typing.h"
#include "WmTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

using dialogscripts::child;
using dialogscripts::run;
using dialogscripts::screenshot;

// The text is added to whatever the widget already holds; nothing is selected first.
void typeInto(QWidget* w, const QString& text)
{
    w->setFocus();
    QTest::keyClicks(w, text);
}

struct Dialogs {
    std::function<void(TMemberSettingsDlg&)> settings;
    std::function<void(TMemberTransactionsDlg&)> transaction;
    std::function<void(TCorrectionDlg&)> correction;
    std::function<void(TMembershipLookupEditor&)> editor;
    // Each dialog opened under the scope is shown, then offered to the scripts in order until one
    // takes it; a dialog no script takes ends the run with qFatal. The dialog's result becomes the
    // return value of the modal call.
    ModalScope scope{[this](QDialog& d) {
        showModal(d);
        if (!(run(d, settings) || run(d, transaction) || run(d, correction) || run(d, editor)))
            qFatal("no script for %s", qPrintable(d.objectName()));
        return d.result();
    }};
};

struct MemberFixture : PropertyFixture {
    int prop = 0;
    MemberFixture()
    {
        addLookups();
        prop = addProperty("Birch Court");
        addProperty("Aspen Villas");
    }
    TTransactionsPage* showPage()
    {
        open();
        auto* page = PropertyFrm->findChild<TTransactionsPage*>("TransactionsTab");
        PropertyFrm->PageControl1->setCurrentWidget(page);
        return page;
    }
    // The current property is Birch Court.
    void toBirch() { QVERIFY(dm->qProperty->locate("PROPERTY_ID", prop)); }
    // Birch Court gets membership 80 (in dollars).
    void addMembership()
    {
        // The membership row is inserted before the property is pointed at it.
        exec("INSERT INTO MEMBERSHIPS (MEMBERSHIPS_ID, PROPERTY_ID, COMPENSATION_TYPE_ID) VALUES (80, :P, 1)",
             {{"P", prop}});
        exec("UPDATE PROPERTY SET MEMBERSHIPS_ID = 80 WHERE PROPERTY_ID = :P", {{"P", prop}});
    }
    // Birch Court with membership 80, its page shown and Birch Court current.
    TTransactionsPage* showMemberPage()
    {
        addMembership();
        TTransactionsPage* page = showPage();
        toBirch();
        return page;
    }
    // The balances column of the page's grid, "dollars/points" per row.
    static QStringList rowBalances(TTransactionsPage* page)
    {
        QStringList out;
        const Dataset* q = page->qTransactions;
        for (int r = 0; r < q->recordCount(); ++r)
            out << QStringLiteral("%1/%2")
                       .arg(q->rowValue(r, "BALANCE_DOLLARS").toDouble())
                       .arg(q->rowValue(r, "BALANCE_POINTS").toDouble());
        return out;
    }
    static QString totals(TTransactionsPage* page)
    {
        // Returns an empty string when the dollars box is empty; otherwise dollars/points, in the
        // same form as rowBalances.
        return page->edDollarsBalance->text().toDouble() == 0 && page->edDollarsBalance->text().isEmpty()
                   ? QString()
                   : QStringLiteral("%1/%2")
                         .arg(page->edDollarsBalance->text().toDouble())
                         .arg(page->edPointsBalance->text().toDouble());
    }
};

// Fills a new transaction as a person does and saves it.
std::function<void(TMemberTransactionsDlg&)> enter(const QString& compensation, const QString& amount,
                                                   const QString& comment = {})
{
    // An empty argument leaves that control as the dialog opened it; the save button is clicked
    // either way.
    return [=](TMemberTransactionsDlg& t) {
        if (!compensation.isEmpty())
            chooseWithKeys(t.cbCompensationTypes, compensation);
        if (!amount.isEmpty())
            typeInto(t.edAmount, amount);
        if (!comment.isEmpty())
            typeInto(child(&t, "memComment"), comment);
        QTest::mouseClick(t.btnSave, Qt::LeftButton);
    };
}

} // namespace
