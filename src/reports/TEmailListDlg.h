#pragma once
// A list of e-mail addresses to copy, or to hand to the default mail program
// as one message to all of them.
//
// A caller:
//   TEmailListDlg::Show(TEmailListDlg::joinAddresses(addresses));
// or, to set more, on its own instance:
//   TEmailListDlg d;
//   d.Label1->setText(TEmailListDlg::copyHint());
//   d.Memo1->setPlainText(...);
//   d.setWindowTitle(...);
//   d.ShowModal();
#include <QDialog>
#include <QStringList>
#include <QUrl>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

class TEmailListDlg : public QDialog {
    Q_OBJECT
public:
    explicit TEmailListDlg(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Close"
    QPlainTextEdit* Memo1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // Centred on the main window, modal.
    int ShowModal();
    // Hands the memo's current text to the default mail program.
    void BitBtn4Click();

    // Creates the dialog with the usual label, the text and (when given) the
    // caption, shows it modally and frees it. With an `owner` (a window of its
    // own, not the main window's child) the dialog belongs to it, so the owner
    // stays in front of the main window, and is brought forward again after.
    static void Show(const QString& text, const QString& caption = {}, QWidget* owner = nullptr);
    // "  You can highlight/copy/paste these below into your E-Mail program  ".
    static QString copyHint();
    // The addresses joined by ", ", or "No E-Mails Available in Selected List." for none.
    static QString joinAddresses(const QStringList& addresses);

    // "mailto:" with `addresses` as its (encoded) path and an empty subject and body.
    static QUrl mailtoUrl(const QString& addresses);
};
