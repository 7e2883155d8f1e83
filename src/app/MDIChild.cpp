#include "MDIChild.h"

#include <QFile>
#include <QPlainTextEdit>

TMDIChild::TMDIChild(const QString& name)
{
    setObjectName(QStringLiteral("MDIChild"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(name);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    setWidget(Memo1);
    resize(290, 207);
    QFile f(name);
    if (f.exists() && f.open(QIODevice::ReadOnly | QIODevice::Text))
        Memo1->setPlainText(QString::fromUtf8(f.readAll()));
}
