#pragma once
// The preview window: page navigation, zoom, print and save.
#include "ReportRecording.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QScrollArea;
class QPushButton;

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    ReportPreview(std::shared_ptr<const ReportRecording> recording, const QString& caption, int zoom,
                  int zoomStep, QWidget* parent = nullptr);

    int pageIndex() const { return page_; }  // from 0
    int pageCount() const;
    int zoom() const { return zoom_; }
    const ReportRecording& recording() const { return *rec_; }
    QString pageText() const;  // "Page 1 of 3"
    // Shows the preview maximised on the screen of `near` (else the primary
    // screen), its normal size fitted inside the available screen.
    void showFitted(QWidget* near = nullptr);
    // When `starter` (the window the preview was opened over) hides, the
    // preview moves to the program's main window and stays open.
    void outlive(QWidget* starter);

public slots:
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void setPage(int index);
    void zoomIn();
    void zoomOut();
    void setZoom(int percent);
    void printReport();
    // Asks for a file name (PDF or HTML by its extension); false when cancelled.
    bool saveReport();

protected:
    void keyPressEvent(QKeyEvent* e) override;  // Escape closes
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void refresh();

    std::shared_ptr<const ReportRecording> rec_;
    QPointer<QWidget> starter_;
    int page_ = 0;
    int zoom_ = 100;
    int zoomStep_ = 10;
    QLabel* view_;
    QLabel* lblPage_;
    QLabel* lblZoom_;
    QScrollArea* scroll_;
    QPushButton* btnFirst_;
    QPushButton* btnPrior_;
    QPushButton* btnNext_;
    QPushButton* btnLast_;
};
