#pragma once
// The preview window: page navigation, zoom, print and save.
#include "ReportRecording.h"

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

private:
    void refresh();

    std::shared_ptr<const ReportRecording> rec_;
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
