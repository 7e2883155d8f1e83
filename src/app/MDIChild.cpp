/*
 * Builds a text child window that frees itself on close and shows its text unwrapped, and reads a
 * file's text for it within a size bound, folding CRLF line ends to LF.
 */
#include "MDIChild.h"

#include "Errors.h"
#include "OutsideFiles.h"

#include <QDir>
#include <QPlainTextEdit>

TMDIChild::TMDIChild(const QString& name, const QString& text)
{
    setObjectName(QStringLiteral("MDIChild"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(name);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    setWidget(Memo1);
    resize(290, 207);
    Memo1->setPlainText(text);
}

QString TMDIChild::readText(const QString& name)
{
    // A missing name gives empty text rather than an error.
    if (!outsidefiles::entryExists(name))
        return {};
    const QByteArray bytes = outsidefiles::readRegular(
        name, kMaxFileBytes,
        QStringLiteral("The file \"%1\" is too large for a text window (%2 MB at most).")
            .arg(QDir::toNativeSeparators(name))
            .arg(kMaxFileBytes / (1024 * 1024)));
    // As a text-mode read: line ends as LF.
    QString text = QString::fromUtf8(bytes);
    // Only CRLF pairs are folded; a lone CR stays as it is.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}
