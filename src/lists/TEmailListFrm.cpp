/*
 * A modal dialog listing every stored e-mail address, one per line, in an editable text box. On
 * the first showing, FormShow reads the addresses through readAddresses. "Save To File" asks for a
 * file name and writes the box's current lines through saveLines, so hand edits are saved too.
 * launch creates, runs and frees one dialog per command.
 */
#include "TEmailListFrm.h"

#include "DM1.h"
#include "Dataset.h"
#include "Errors.h"
#include "Guard.h"
#include "MdiHost.h"
#include "ModalRunner.h"
#include "UiService.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {
// A row qualifies when either address is set; readAddresses then drops the empty one.
const char* const kMailAddressSql =
    "SELECT ENTITY_EMAIL1, ENTITY_EMAIL2\n"
    "FROM ENTITY\n"
    "WHERE ENTITY_EMAIL1 IS NOT NULL\n"
    "OR ENTITY_EMAIL2 IS NOT NULL";
}  // namespace

TEmailListFrm::TEmailListFrm(QWidget* owner)
    : QDialog(owner ? owner : mainWindowWidget(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("EmailListFrm"));
    setWindowTitle(QStringLiteral("eMail List"));
    resize(676, 491);

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("Panel1"));
    top->setFrameShape(QFrame::StyledPanel);
    BitBtn2 = new QPushButton(QStringLiteral("Save To File"), top);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    BitBtn1 = new QPushButton(QStringLiteral("&Close"), top);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    auto* bar = new QHBoxLayout(top);
    bar->addWidget(BitBtn2);
    bar->addStretch();
    bar->addWidget(BitBtn1);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(top);
    main->addWidget(Memo1, 1);

    // The click runs inside guard, so an AppError from saveLines ends there and not in the event
    // loop.
    connect(BitBtn2, &QPushButton::clicked, this, guard([this] { BitBtn2Click(); }));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

// WA_DeleteOnClose may already have freed the dialog when execModal returns; the QPointer is then
// null, and deleteLater runs only when it is not.
void TEmailListFrm::launch()
{
    auto* f = new TEmailListFrm(mainWindowWidget());
    f->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TEmailListFrm> alive(f);
    execModal(*f);
    if (alive)
        alive->deleteLater();
}

void TEmailListFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // `filled_` limits the read to the first showing, so a later show event cannot replace what
    // was typed.
    if (!filled_) {
        filled_ = true;
        runGuarded([this] { FormShow(); });
    }
}

QStringList TEmailListFrm::readAddresses(Connection& db)
{
    Dataset qMailAddress(&db);
    qMailAddress.setObjectName(QStringLiteral("qMailAddress"));
    qMailAddress.setSqlText(QString::fromLatin1(kMailAddressSql));
    QStringList lines;
    // Closes the query on every way out, including a throw from open or from reading.
    struct CloseAfter {
        Dataset& ds;
        ~CloseAfter() { ds.close(); }
    } closeAfter{qMailAddress};
    qMailAddress.open();
    for (qMailAddress.first(); !qMailAddress.eof(); qMailAddress.next()) {
        // Per row, the first address comes before the second. A row ("a", "b") gives lines a, b; a
        // row with only a second address "c" gives line c.
        for (const char* column : {"ENTITY_EMAIL1", "ENTITY_EMAIL2"}) {
            const QString address = qMailAddress.asString(QString::fromLatin1(column));
            if (!address.isEmpty())
                lines << address;
        }
    }
    return lines;
}

void TEmailListFrm::FormShow()
{
    Memo1->clear();
    // Without a database the box stays empty.
    if (!DM1 || !DM1->dbMain)
        return;
    Memo1->setPlainText(readAddresses(*DM1->dbMain).join(QLatin1Char('\n')));
}

void TEmailListFrm::saveLines(const QString& fileName, const QStringList& lines)
{
    QSaveFile file(fileName);
    // Every failure throws the same AppError, naming the file and QSaveFile's own error text.
    // Throwing before commit leaves any earlier file unchanged, because an uncommitted QSaveFile
    // is discarded.
    auto fail = [&] {
        throw AppError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    for (const QString& line : lines)
        if (file.write((line + QLatin1Char('\n')).toUtf8()) < 0)
            fail();
    if (!file.commit())
        fail();
}

void TEmailListFrm::BitBtn2Click()
{
    const QString fileName = ui().chooseSaveFile(QString(), QString(), QString(), QString());
    // An empty name means the dialog was cancelled, and nothing is written.
    if (fileName.isEmpty())
        return;
    QString text = Memo1->toPlainText();
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits to "a", "b", "" and loses the last item, giving two lines. Empty text splits
    // to one empty item and loses it, giving an empty file.
    if (text.isEmpty() || text.endsWith(QLatin1Char('\n')))
        lines.removeLast();  // no empty line after the last address
    saveLines(fileName, lines);
}
