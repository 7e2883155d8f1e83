#pragma once
// The small non-modal window that shows "Generating page %p" / "Printing page %p".
#include <QDialog>

class QLabel;

class ReportStatusWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReportStatusWindow(const QString& caption, QWidget* parent = nullptr);
    // Shows `format` with %p replaced by the page number.
    void showPage(const QString& format, int page);
    QString statusText() const;

private:
    QLabel* lblStatus_;
};
