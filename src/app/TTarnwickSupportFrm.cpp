/*
 * A fixed-size support dialog: a boxed label with the maker's name on the left, three lines of
 * contact details from maker:: on the right, and buttons that open the web site or a mail link
 * through ui().openUrl, or close the dialog. Show() builds one on the stack over the main window,
 * centres it and runs it modally until it is closed.
 */
#include "TTarnwickSupportFrm.h"

#include "Maker.h"

#include "MdiHost.h"
#include "ModalRunner.h"
#include "UiService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Every button is made with auto-default off, so none of them becomes the dialog's default button.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
} // namespace

TTarnwickSupportFrm::TTarnwickSupportFrm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TarnwickSupportFrm"));
    setWindowTitle(QStringLiteral("Tarnwick Software Support"));
    setFixedSize(899, 324);
    auto* outer = new QHBoxLayout(this);

    auto* logo = new QLabel(maker::name(), this);
    logo->setObjectName(QStringLiteral("LogoPanel"));
    logo->setAlignment(Qt::AlignCenter);
    logo->setWordWrap(true);
    logo->setFrameShape(QFrame::Box);
    logo->setFixedSize(240, 240);
    QFont lf = logo->font();
    lf.setPixelSize(24);
    lf.setBold(true);
    logo->setFont(lf);
    outer->addWidget(logo);

    auto* right = new QVBoxLayout;
    const QStringList lines = {
        QStringLiteral("FREE telephone support:   %1").arg(maker::supportPhone()),
        QStringLiteral("E-mail support:   %1").arg(maker::supportMail()),
        QStringLiteral("Web site:   %1").arg(maker::webSite()),
    };
    // n numbers the labels Line1, Line2 and Line3, in the order of lines.
    int n = 1;
    for (const QString& line : lines) {
        auto* l = new QLabel(line, this);
        l->setObjectName(QStringLiteral("Line%1").arg(n++));
        QFont f = l->font();
        f.setPixelSize(16);
        l->setFont(f);
        right->addWidget(l);
    }
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    auto* web = button(QStringLiteral("WebBtn"), QStringLiteral("Visit Our Web Site"), this);
    auto* mail = button(QStringLiteral("EmailBtn"), QStringLiteral("Send Us an E-mail"), this);
    auto* close = button(QStringLiteral("CloseBtn"), QStringLiteral("Close"), this);
    buttons->addWidget(web);
    buttons->addWidget(mail);
    buttons->addStretch();
    buttons->addWidget(close);
    right->addLayout(buttons);
    outer->addLayout(right, 1);

    // The web button turns the site's text into a QUrl, while the mail button uses a ready-made
    // URL from maker::supportMailUrl.
    connect(web, &QPushButton::clicked, this, [] { ui().openUrl(QUrl(maker::webSite())); });
    connect(mail, &QPushButton::clicked, this, [] { ui().openUrl(maker::supportMailUrl()); });
    // Close rejects the dialog, the same result that Escape gives.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TTarnwickSupportFrm::Show()
{
    // The dialog lives on the stack and is destroyed when execModal returns.
    TTarnwickSupportFrm frm(mainWindowWidget());
    centreOnMainWindow(frm);
    execModal(frm);
}
