#pragma once
// The main window: a multiple-document parent with the main menu, the status
// line, the caption band, the welcome panel, the bottom strip and the status bar.
#include "AppUser.h"
#include "MainMenu.h"
#include "MdiHost.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;

class TMainForm : public QMainWindow, public MdiHost {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 1020;
    static constexpr int kDesignHeight = 750;

    // Builds the window and its menu from `menuRows`, then runs the creation steps
    // (window position, mode, signed-on user, menus, welcome panel).
    explicit TMainForm(const QList<MenuRow>& menuRows = mainMenuRows());
    // Saves the window position.
    ~TMainForm() override;

    // ---- state ----
    TAppUser* AppUser = nullptr;
    bool SingleUserMode = false;
    int UserAreaID = 0;
    QString UserAreaName;
    QString LastBackupFileName;

    // ---- components other screens rely on ----
    QLabel* lblPropertyLoadingMessage;
    QLabel* Panel2;
    QWidget* Panel1;
    QWidget* Panel4;
    QLabel* Image1;
    QLabel* lblMainFormBottomLabel;
    QStatusBar* StatusBar1;
    QAction* FileNew1;
    QAction* FileOpen1;

    // ---- operations ----
    static QString ProgramFolder();
    void ShowWelcomePanel() override;
    void HideWelcomePanel() override;
    void LoadWindowPosition();
    void SaveWindowPosition();
    void UpdateMenusForSignOn();
    // The agency's country into AppUser, and the signed-on user's area key and
    // name into UserAreaID and UserAreaName (defined with the sign-on).
    void LoadAgencyCountry();
    void LookupUserArea();
    void OpenTextChildWindow(const QString& fileName);
    // Shows or hides the items that depend on "Streets.txt".
    void setStreetsItemsVisible(bool visible);

    // Text of a status bar panel (0: mode, 1: banner, 2: empty).
    QString statusPanelText(int panel) const;
    // The item or menu named in the menu table.
    QAction* menuAction(const QString& name) const;

    // ---- handlers ----
    void SignOff1Click();
    void SystemSettingsClick();
    void FileNew1Execute();
    void FileOpen1Execute();

    // MdiHost
    QWidget* hostWindow() override { return this; }
    QMdiArea* mdiArea() override { return mdiArea_; }
    void setStatusLine(const QString& text) override;
    void showWaitReason(const QString& text) override;

    // (Panel1 width - Panel4 width) / 2, halves to the even neighbour.
    static int centredLeft(int outerWidth, int innerWidth);

signals:
    // The window has closed: the program ends.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMdiArea* mdiArea_;
    QList<QLabel*> statusPanels_;
    QString lineBeforeWait_;
    QList<MenuRow> rows_;
    QHash<QString, QAction*> actions_; // name -> item action or menu action
    bool logoRefusalTold_ = false;     // the welcome logo's refusal is told once a run

    void buildComponents();
    void buildMenu();
    void FormCreate();
    void FormResize();
};

// The main window while it exists.
extern TMainForm* MainForm;
