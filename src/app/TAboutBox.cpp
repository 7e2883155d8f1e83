/*
 * Builds a fixed-size modal about box with a Close button row, two framed title pictures, a grid
 * of product, version and build facts with support credits, a button that opens the maker's web
 * site, and an empty status bar. The constructor reads the database build once from DB_VERSION
 * before it makes any widget, so the box shows what the database held when the box was opened.
 * Show makes the box on the stack over the main window, centres it, runs it modally, and destroys
 * it when Show returns.
 */
#include "TAboutBox.h"

#include "Maker.h"

#include "DM1.h"
#include "Dataset.h"
#include "MdiHost.h"
#include "ModalRunner.h"
#include "SchemaDdl.h"
#include "UiService.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Makes a label owned by parent. An empty name keeps the default object name, and pixels of 0
// keeps the inherited size. Bold is always set explicitly, so a call without it turns bold off
// even when the parent's font is bold.
QLabel* label(const QString& text, QWidget* parent, const QString& name = {}, int pixels = 0, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    QFont f = l->font();
    if (pixels)
        f.setPixelSize(pixels);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

// The two pictures of the box, drawn as framed titles.
QFrame* logo(const QString& heading, const QString& mark, QWidget* parent)
{
    // The frame owns its layout and labels, so they are freed with the dialog. The fixed 220 by
    // 110 size and word wrap make a long heading, such as the maker's name, wrap inside the frame
    // instead of widening the picture column.
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::Box);
    frame->setFixedSize(220, 110);
    auto* box = new QVBoxLayout(frame);
    auto* title = label(heading, frame, {}, 20, true);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    box->addWidget(title);
    // An empty mark adds no second label, so the heading alone fills the frame.
    if (!mark.isEmpty()) {
        auto* m = label(mark, frame, {}, 14);
        m->setAlignment(Qt::AlignRight);
        box->addWidget(m);
    }
    return frame;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About \"Quorvane\" Software"));
    setFixedSize(808, 391);

    // The database's build, from its own query.
    Dataset q(DM1 ? DM1->dbMain : nullptr);
    q.setSqlText(QStringLiteral("SELECT * FROM DB_VERSION"));
    q.open();
    // An empty result leaves the build label blank instead of reading a column with no current
    // row. When there are several rows, the first row's VERSION_NUM is shown.
    const QString dbBuild = q.isEmpty() ? QString() : q.asString(QStringLiteral("VERSION_NUM"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(8, 6, 8, 0);
    top->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    // The dialog's result is not read by Show, so rejecting only closes it.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    top->addWidget(close);
    outer->addLayout(top);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(12, 4, 12, 4);
    auto* pictures = new QVBoxLayout;
    pictures->addWidget(logo(QStringLiteral("Wardmere Programs"), QStringLiteral("\u00AE"), this));
    pictures->addWidget(logo(maker::name(), {}, this));
    pictures->addStretch();
    body->addLayout(pictures);

    auto* facts = new QGridLayout;
    facts->addWidget(label(QStringLiteral("Product Name:   \"Quorvane\" "), this, QStringLiteral("ProductName"), 16,
                           true),
                     0, 0, 1, 2);
    facts->addWidget(label(QStringLiteral("Version:  "), this, QStringLiteral("VersionLabel"), 14, true), 1, 0);
    VersionText = label(QStringLiteral("2009"), this, QStringLiteral("VersionText"), 14);
    facts->addWidget(VersionText, 1, 1);
    facts->addWidget(label(QStringLiteral("Database Build:"), this, QStringLiteral("DBBuildLabel"), 14, true), 2, 0);
    DBBuildText = label(dbBuild, this, QStringLiteral("DBBuildText"), 14);
    facts->addWidget(DBBuildText, 2, 1);
    // The required schema version is shown as the exe build, which places it beside the database
    // build above for comparison.
    facts->addWidget(label(QStringLiteral("Exe Build:   %1").arg(schema::RequiredSchemaVersion), this,
                           QStringLiteral("ExeBuild"), 14, true),
                     3, 0, 1, 2);
    auto* credits = label(QStringLiteral("Crime-prevention programme records for rental housing and businesses.\n"
                                         "Written and supported by %1.\n"
                                         "Telephone %2   E-mail %3\n%4")
                              .arg(maker::name(), maker::supportPhone(), maker::supportMail(), maker::webSite()),
                          this, QStringLiteral("Credits"));
    credits->setWordWrap(true);
    facts->addWidget(credits, 4, 0, 1, 2);
    // Column 1 takes the spare width for the values, and the stretch on the empty row 5 keeps the
    // facts at the top.
    facts->setColumnStretch(1, 1);
    facts->setRowStretch(5, 1);
    body->addLayout(facts, 1);
    outer->addLayout(body, 1);

    auto* web = new QPushButton(
        QStringLiteral("Check %1 for a Newer Version and Build Number").arg(maker::webSite()), this);
    web->setObjectName(QStringLiteral("WebBtn"));
    // Without auto-default, pressing Enter in the dialog does not open the web site.
    web->setAutoDefault(false);
    connect(web, &QPushButton::clicked, this, [] { ui().openUrl(QUrl(maker::webSite())); });
    auto* webRow = new QHBoxLayout;
    webRow->setContentsMargins(12, 0, 12, 4);
    webRow->addWidget(web);
    outer->addLayout(webRow);
    auto* status = new QStatusBar(this);
    // The size is fixed, so no size grip is offered.
    status->setSizeGripEnabled(false);
    outer->addWidget(status);
}

void TAboutBox::Show()
{
    // The box lives on the stack and is parented to the main window widget. It is destroyed as
    // soon as execModal returns.
    TAboutBox box(mainWindowWidget());
    centreOnMainWindow(box);
    execModal(box);
}
