// The CPTED items screen's report outputs: print, PDF to the desktop, PDF by mail.
#include "TCPTED_Items_SeparatePagefrm.h"

#include "BackupMsgDlg.h"
#include "DM1.h"
#include "Dataset.h"
#include "Errors.h"
#include "PropertyHost.h"
#include "SmtpMail.h"
#include "TCPTED_ItemsRpt.h"
#include "UiService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace {

const QString kItemId = QStringLiteral("CPTED_ITEMS_ID");
const QString kPdfName = QStringLiteral("CPTED_Report.pdf");

// Puts the item list back on the item that was current, also when an output fails.
class ItemPlace {
public:
    // The current item's key is recorded only when a row is current, and the destructor locates
    // that item again. Members are destroyed after the destructor body, so the guard is still held
    // during that locate. An item no longer listed leaves the list where the output put it.
    ItemPlace() : guard_(DM1->qCptedItems)
    {
        Dataset* q = DM1->qCptedItems;
        if (q->isOpen() && !q->isEmpty() && q->row() >= 0)
            key_ = q->value(kItemId);
    }
    ~ItemPlace()
    {
        Dataset* q = DM1->qCptedItems;
        if (key_.isValid() && q->isOpen())
            q->locate(kItemId, key_);
    }

private:
    Dataset::ControlsGuard guard_;
    QVariant key_;
};

TCPTED_ItemsRpt currentReport()
{
    const Dataset* p = DM1->qProperty;
    // A closed or empty property list gives the report an empty name.
    const QString name = p->isOpen() && !p->isEmpty() ? p->asString(QStringLiteral("PROPERTY_NAME")) : QString();
    return TCPTED_ItemsRpt(DM1->qCptedInspecs, DM1->qCptedItems, name);
}

// Owner-only, one per run of the program; removed when the program ends.
QString privateTempFolder()
{
    // Being static, the folder is created on the first call and reused afterwards, and if its
    // creation failed, every call throws.
    static QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("wardmere-mail-XXXXXX")));
    if (!dir.isValid())
        throw AppError(QStringLiteral("A temporary folder for the e-mail could not be created: ") + dir.errorString());
    return dir.path() + QLatin1Char('/');
}

} // namespace

QString TCPTED_Items_SeparatePagefrm::mailProgressText() { return QStringLiteral("Creating and E-Mailing CPTED file..."); }

QString TCPTED_Items_SeparatePagefrm::mailedText(const QStringList& recipients)
{
    // The recipients follow a CR LF and are joined by a comma with no space.
    return QStringLiteral("Your CPTED Report has been E-mailed to: \r\n") + recipients.join(QLatin1Char(','));
}

QString TCPTED_Items_SeparatePagefrm::desktopFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty())
        folder = QDir::home().filePath(QStringLiteral("Desktop"));
    // mkpath also succeeds for a folder that already exists. When the system gives no desktop
    // location, the fallback is the Desktop folder under home.
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("The desktop folder \"%1\" could not be created.").arg(folder));
    return QDir(folder).absolutePath() + QLatin1Char('/');
}

void TCPTED_Items_SeparatePagefrm::BitBtn69Click()
{
    ItemPlace place;
    currentReport().print(this);
}

void TCPTED_Items_SeparatePagefrm::btnMailPDFClick(QObject* sender)
{
    // Any other sender, null included, writes the PDF to the desktop instead.
    const bool byMail = sender && sender->objectName() == QLatin1String("btnMailPDF");
    MailMessage message;
    if (byMail) {
        message.from = host::userEmail().trimmed();
        message.to = mail::reportRecipients();
        message.subject = QStringLiteral("CPTED Report");
        message.body = QStringLiteral("Here is your CPTED report");
        message.attachmentName = kPdfName;
        // The message is checked before any file or progress window is made, so a refusal leaves
        // nothing behind.
        const QString refused = mail::checkMessage(mail::server(), message);
        if (!refused.isEmpty()) {
            ui().message(refused, appTitle(), MsgIcon::Warning);
            return;
        }
    }

    ItemPlace place;
    std::unique_ptr<ProgressWindowScope> progress;
    if (byMail) {
        progress = std::make_unique<ProgressWindowScope>(this);
        progress->window()->Panel1->setText(mailProgressText());
    }
    const QString folder = byMail ? privateTempFolder() : desktopFolder();
    const QString file = folder + kPdfName;
    // A report left from an earlier run must never be opened or mailed.
    if (QFileInfo::exists(file) && !QFile::remove(file))
        throw AppError(QStringLiteral("The old file \"%1\" could not be replaced.").arg(QDir::toNativeSeparators(file)));
    currentReport().writePdf(file);
    // When writePdf leaves no file, the method returns without a message.
    if (!QFileInfo::exists(file))
        return;
    if (!byMail) {
        // The folder is opened, not the PDF itself.
        ui().openUrl(QUrl::fromLocalFile(folder));
        return;
    }
    // Only the mail path reaches this point, so progress is always set here.
    message.attachmentPath = file;
    // The relay is outside the program: the user may stop a send that hangs.
    std::atomic<bool> cancelled{false};
    if (progress->window())
        progress->window()->offerCancel([&cancelled] { cancelled = true; });
    const QString failure = ui().sendMail(message, &cancelled);
    // The progress window closes before any message or error is shown.
    progress.reset();
    // A cancelled send that still reports no failure counts as sent and gets the success message.
    if (cancelled && !failure.isEmpty()) {
        ui().message(QStringLiteral("The CPTED report was not e-mailed: sending was cancelled."), {},
                     MsgIcon::Warning);
        return;
    }
    if (!failure.isEmpty())
        throw AppError(failure);
    ui().message(mailedText(message.to));
}
