#pragma once
// "Import Dialog": loads properties from a comma-separated file into the area
// 'ALL', the whole file in one transaction on a connection of its own.
#include <QDialog>

#include <memory>

class Connection;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class PropertyImporter;
class TlcFieldParser;

class TImportDlg : public QDialog {
    Q_OBJECT
public:
    explicit TImportDlg(QWidget* parent = nullptr);
    ~TImportDlg() override;

    QTabWidget* PageControl1 = nullptr;
    QPushButton* btnFile = nullptr;
    QPushButton* btnRun = nullptr;
    QPushButton* btnStop = nullptr;
    QPushButton* btnClose = nullptr;
    QLabel* lbFileName = nullptr;
    QLabel* lbRecNo = nullptr;
    QPlainTextEdit* Memo1 = nullptr; // instructions
    QPlainTextEdit* Memo2 = nullptr; // failed records
    Connection* dbImport = nullptr;
    std::unique_ptr<TlcFieldParser> lcFieldParser1;

    void btnFileClick();
    void btnRunClick();
    void btnStopClick();
    bool running() const { return running_; }

    // The main menu's command: the dialog, modal, freed when closed.
    static void Run();

signals:
    // The counter shows record `recNo`; sent before the record is stored.
    void recordShown(int recNo);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    QString fileName_;
    bool running_ = false;
    bool closeAfterRun_ = false;
    int failedCount_ = 0;
    void addFailed(const QString& line);
    void updateButtons();
    void runImport();
    void importRecords();
    void addRecord(PropertyImporter& run, const TlcFieldParser& p);
    void connectImport();
};
