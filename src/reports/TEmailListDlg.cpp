/*
 * Shows a block of text, usually a list of addresses, in an editable memo under a coloured hint
 * and two buttons, and can pass that memo text to the default mail program as the recipients of a
 * mailto link. Show builds a throwaway instance under the given window, fills the hint, memo and
 * caption, runs it modally through ShowModal and schedules its deletion. The static helpers
 * produce the hint, the joined address text and the URL. The export button reads the memo when it
 * is clicked, so any edits the user made are what gets sent.
 */
#include "TEmailListDlg.h"

#include "MdiHost.h"
#include "ModalRunner.h"
#include "UiService.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

// With no parent the dialog hangs off the main window widget. The flags give it a title bar
// without the system buttons, so Close (which rejects) is the way out.
TEmailListDlg::TEmailListDlg(QWidget* parent)
    : QDialog(parent ? parent : mainWindowWidget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("EmailListDlg"));
    setWindowTitle(QStringLiteral("E-Mail List"));
    resize(700, 420);

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("Panel1"));
    top->setFrameShape(QFrame::StyledPanel);
    Label1 = new QLabel(top);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setStyleSheet(QStringLiteral("color: #0080FF;"));
    BitBtn4 = new QPushButton(QStringLiteral("Export This List into your Default E-mail Program"), top);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    // Neither button becomes the default when it has focus, so Enter alone never exports or
    // closes.
    BitBtn4->setAutoDefault(false);
    BitBtn1 = new QPushButton(QStringLiteral("Close"), top);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn4);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->addWidget(Label1);
    topLayout->addLayout(buttons);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(QFont(QStringLiteral("Arial"), 10));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(top);
    // Stretch factor 1: the memo takes all extra height on resize, while the panel and the status
    // bar keep their size.
    main->addWidget(Memo1, 1);
    main->addWidget(StatusBar1);

    // The lambda drops clicked's checked argument, which BitBtn4Click does not take.
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

int TEmailListDlg::ShowModal()
{
    centreOnMainWindow(*this);
    return execModal(*this);
}

void TEmailListDlg::Show(const QString& text, const QString& caption, QWidget* owner)
{
    // A QPointer, so that if the owner's window is destroyed during the modal loop, front becomes
    // null and is not raised.
    QPointer<QWidget> front = owner ? owner->window() : nullptr;
    auto* d = new TEmailListDlg(front);
    d->setAttribute(Qt::WA_DeleteOnClose);
    // With WA_DeleteOnClose the dialog may already be gone once ShowModal returns. alive then
    // reads null, and deleteLater only runs for a dialog that still exists.
    QPointer<TEmailListDlg> alive(d);
    d->Label1->setText(copyHint());
    d->Memo1->setPlainText(text);
    if (!caption.isEmpty())
        d->setWindowTitle(caption);
    d->ShowModal();
    if (alive)
        alive->deleteLater();
    if (front) {
        front->raise();
        front->activateWindow();
    }
}

QString TEmailListDlg::copyHint()
{
    return QStringLiteral("  You can highlight/copy/paste these below into your E-Mail program  ");
}

QString TEmailListDlg::joinAddresses(const QStringList& addresses)
{
    // For example {"a", "b"} gives "a, b". An empty list gives the sentence instead of addresses.
    return addresses.isEmpty() ? QStringLiteral("No E-Mails Available in Selected List.")
                               : addresses.join(QStringLiteral(", "));
}

QUrl TEmailListDlg::mailtoUrl(const QString& addresses)
{
    // The text is only ever the recipients: a "?", "&" or line break in it is
    // encoded, so it cannot add headers, recipients or a body.
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(addresses, QUrl::DecodedMode);
    url.setQuery(QStringLiteral("subject=&body="));
    return url;
}

// Uses the memo's text as it stands at the click and hands the resulting URL to the UI service's
// openUrl.
void TEmailListDlg::BitBtn4Click() { ui().openUrl(mailtoUrl(Memo1->toPlainText())); }
