#pragma once
// The small stay-on-top progress window shown while a long operation runs
// (backup, restore, mailing). It shows itself on creation and the operation
// that creates it frees it. It has no buttons, unless the operation offers a
// Cancel (the mailing does: a relay from outside may stall).
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QStatusBar;
class QTimer;

// The framework's "file copy" animation: a sheet flying from one folder to another.
class FileCopyAnimation : public QWidget {
    Q_OBJECT
public:
    explicit FileCopyAnimation(QWidget* parent = nullptr);
    static constexpr int kStopFrame = 20;
    int frame() const { return frame_; }
    bool isRunning() const;
    void start();
    void stop();
    QSize sizeHint() const override { return {272, 60}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTimer* timer_;
    int frame_ = 0;
};

class TBackupMsgDlg : public QWidget {
    Q_OBJECT
public:
    // Creates the window over `owner`, shows it at once and makes it the
    // current BackupMsgDlg (freeing one left from an operation still running).
    explicit TBackupMsgDlg(QWidget* owner);
    ~TBackupMsgDlg() override;

    QLabel* Panel1;
    FileCopyAnimation* Animate1;
    QStatusBar* StatusBar1;
    QPushButton* btnCancel; // hidden unless offerCancel() was called

    // Shows "Cancel" (Escape too), which calls `onCancel` once. The window then
    // becomes modal: the rest of the program waits, but stays painted and the
    // Cancel answers.
    void offerCancel(std::function<void()> onCancel);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> onCancel_;
};

// The progress window while one exists, null otherwise.
extern TBackupMsgDlg* BackupMsgDlg;

// Creates the progress window for the length of an operation and frees it at
// the end, also when an error leaves the operation.
class ProgressWindowScope {
public:
    explicit ProgressWindowScope(QWidget* owner);
    ~ProgressWindowScope();
    ProgressWindowScope(const ProgressWindowScope&) = delete;
    ProgressWindowScope& operator=(const ProgressWindowScope&) = delete;
    TBackupMsgDlg* window() const { return BackupMsgDlg; }
};
