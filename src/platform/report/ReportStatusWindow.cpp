/*
 * Builds a non-modal dialog holding one centred label. showPage writes the format with its page
 * number into the label, and statusText reads the label back.
 */
#include "ReportStatusWindow.h"

#include <QLabel>
#include <QVBoxLayout>

ReportStatusWindow::ReportStatusWindow(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportStatus"));
    setWindowTitle(caption);
    setModal(false);
    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setMinimumWidth(240);
    lblStatus_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus_);
}

void ReportStatusWindow::showPage(const QString& format, int page)
{
    QString text = format;
    // Every %p is replaced, so "Page %p (%p)" with 3 shows "Page 3 (3)".
    text.replace(QLatin1String("%p"), QString::number(page));
    lblStatus_->setText(text);
}

QString ReportStatusWindow::statusText() const { return lblStatus_->text(); }
