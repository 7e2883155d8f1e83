/*
 * Builds the program's main window and keeps its menus, welcome panel and status lines in step
 * with the edition and the sign-on state. The constructor registers the leave steps, then builds
 * the widgets, then the menu from the given rows, then runs FormCreate, which needs both the
 * actions and the panels. Menu rows are looked up by name in actions_, and each row's MenuShown
 * and MenuEnabled kind decides whether FormCreate, setStreetsItemsVisible or UpdateMenusForSignOn
 * changes it. The welcome panel sits in the MDI viewport beneath the child windows, and an event
 * filter chains viewport resizes so it fills the area and its inner panel stays centred.
 */
#include "MainForm.h"

#include "AgencyLogo.h"
#include "Dataset.h"
#include "Leaving.h"

#include "MDIChild.h"
#include "ModalRunner.h"
#include "SetupDlg.h"

#include "Errors.h"
#include "Guard.h"
#include "Look.h"
#include "Program.h"
#include "UiService.h"
#include "Waiting.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

// Set by the constructor and cleared by the destructor only while it still points at that form.
TMainForm* MainForm = nullptr;

namespace {

// Shown in the window title, the caption band and the middle status panel.
const QString kProduct = QStringLiteral("Wardmere Quorvane\u2122 Software");
// Settings group under which LoadWindowPosition and SaveWindowPosition keep Top, Left, Width and
// Height.
const QString kScreenLocation = QStringLiteral("Quorvane/Screen Location");

// Sized in pixels, not points, so text height stays the same whatever the screen's dot density.
QFont georgia(int pixelHeight, bool bold = false)
{
    QFont f(QStringLiteral("Georgia"));
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QFont& font)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(font);
    return l;
}

// Three fixed-width panels side by side; narrower windows clip the last ones.
class StatusPanels : public QWidget {
public:
    StatusPanels(QWidget* parent, QList<QLabel*>& panels) : QWidget(parent)
    {
        // Each label is 2 pixels narrower than its slot, leaving a gap: slots start at 0, 125 and
        // 875, labels are 123, 748 and 198 wide, and the slots add up to 1075, the size hint's
        // width.
        const int widths[] = {125, 750, 200};
        int x = 0;
        for (int i = 0; i < 3; ++i) {
            auto* l = new QLabel(this);
            l->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
            l->setFrameShape(QFrame::Panel);
            l->setFrameShadow(QFrame::Sunken);
            l->setGeometry(x, 0, widths[i] - 2, 19);
            if (i == 1)
                l->setAlignment(Qt::AlignCenter);
            // Appended in order, so the caller's list holds panels 0, 1 and 2 as soon as the
            // constructor returns.
            panels.append(l);
            x += widths[i];
        }
        // A zero minimum width lets the status bar shrink below 1075, which is what clips the
        // right-hand panels.
        setMinimumSize(0, 19);
    }
    QSize sizeHint() const override { return {1075, 19}; }
};

} // namespace

TMainForm::TMainForm(const QList<MenuRow>& menuRows) : rows_(menuRows)
{
    MainForm = this;
    setMdiHost(this);
    // Every open window leaves by its own rule before the program ends, the
    // topmost dialog first; one that stays keeps the program running.
    leaving::Steps steps;
    steps.leave = [this] {
        // Asked to end while the program waits (a connect, an update's hold, a
        // post behind another user): the wait ends at once, and the windows
        // leave right after it, once the work that waited has given up.
        if (waiting::active()) {
            waiting::endRequested();
            // Returning false refuses this close; the queued close runs this step again from the
            // event loop and takes the other branch once no wait is active.
            QTimer::singleShot(0, this, &TMainForm::close);
            return false;
        }
        // Waits while the windows leave end at once.
        waiting::endRequested();
        const bool left = leaving::leaveEveryWindow(this);
        // Called whatever leaveEveryWindow returned, pairing the endRequested just above it.
        waiting::goOn();
        return left;
    };
    steps.closed = [this] { emit closed(); };
    leaving::leaveBy(this, std::move(steps));
    // Order matters: buildComponents makes the panels and buildMenu fills actions_, and FormCreate
    // reads both.
    buildComponents();
    buildMenu();
    FormCreate();
}

TMainForm::~TMainForm()
{
    // The window position is stored on destruction, wrapped in guarded since a destructor must not
    // let an exception out.
    guarded([this] { SaveWindowPosition(); });
    // AppUser, created in FormCreate, is owned here; nulling it leaves later readers seeing no
    // signed-on user.
    delete AppUser;
    AppUser = nullptr;
    // Only cleared when still pointing here, so a host set by another window is not undone.
    if (mdiHost() == this)
        setMdiHost(nullptr);
    if (MainForm == this)
        MainForm = nullptr;
}

QString TMainForm::ProgramFolder() { return programFolder(); }

int TMainForm::centredLeft(int outerWidth, int innerWidth)
{
    // Examples: outer 1075, inner 800 gives d 275 and q 137, both odd, so 138; d 273 gives 136,
    // kept; d -3 gives -2; d -1 gives -1, odd, so 0.
    const int d = outerWidth - innerWidth;
    // d / 2 rounded half to even: floor, plus one when the half is odd.
    int q = d >= 0 ? d / 2 : -((-d + 1) / 2);
    if ((d & 1) && (q & 1))
        ++q;
    return q;
}

void TMainForm::buildComponents()
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(
        QStringLiteral("      ") + kProduct +
        QStringLiteral("     %1     Support: %2  Sales: %3")
            .arg(QLatin1String(kMakerWebSite), QLatin1String(kMakerSupportPhone), QLatin1String(kMakerSalesPhone)));
    // The window never gets smaller than the design size, which LoadWindowPosition also enforces
    // on stored sizes.
    setMinimumSize(kDesignWidth, kDesignHeight);
    resize(kDesignWidth, kDesignHeight);
    setToolTip(QStringLiteral("Sign On to start using Quorvane 2001"));
    setPalette(windowPalette(palette(), QColor(0xC0, 0xC0, 0xC0)));
    // Child windows take the program's icon from the application.
    QApplication::setWindowIcon(programIcon());
    setWindowIcon(programIcon());

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    // The status line above the child area; setStatusLine and showWaitReason write to it.
    lblPropertyLoadingMessage =
        label(central, QStringLiteral("lblPropertyLoadingMessage"), {}, georgia(13, true));
    lblPropertyLoadingMessage->setFixedHeight(16);
    lblPropertyLoadingMessage->setAlignment(Qt::AlignCenter);
    lblPropertyLoadingMessage->setAutoFillBackground(true);
    lblPropertyLoadingMessage->setStyleSheet(QStringLiteral("background-color: #FF0000; color: #FFFF00;"));

    // Created in the client area but reparented into Panel1 below, never added to the layout.
    Panel2 = label(central, QStringLiteral("Panel2"), kProduct, georgia(24, true));
    Panel2->setFixedHeight(68);
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Sunken);
    Panel2->setAutoFillBackground(true);
    Panel2->setStyleSheet(QStringLiteral("background-color: #C0C0C0;"));

    mdiArea_ = new QMdiArea(central);
    mdiArea_->setObjectName(QStringLiteral("MdiArea"));
    mdiArea_->setFrameShape(QFrame::NoFrame);
    mdiArea_->setBackground(QColor(0x80, 0x80, 0x80));

    lblMainFormBottomLabel = label(central, QStringLiteral("lblMainFormBottomLabel"), {}, font());
    lblMainFormBottomLabel->setFixedHeight(13);
    lblMainFormBottomLabel->setAutoFillBackground(true);
    lblMainFormBottomLabel->setStyleSheet(QStringLiteral("background-color: #000000;"));

    lay->addWidget(lblPropertyLoadingMessage);
    // Stretch factor 1 gives all spare height to the MDI area; the two labels keep their fixed
    // heights.
    lay->addWidget(mdiArea_, 1);
    lay->addWidget(lblMainFormBottomLabel);
    setCentralWidget(central);

    // The welcome panel fills the client area behind the child windows.
    Panel1 = new QWidget(mdiArea_->viewport());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    Panel1->setStyleSheet(QStringLiteral("#Panel1 { background-color: #C0C0C0; }"));
    Panel1->setAttribute(Qt::WA_StyledBackground);
    Panel1->lower();
    Panel1->hide();
    // The viewport's resize sets Panel1's geometry, and Panel1's own resize runs FormResize.
    mdiArea_->viewport()->installEventFilter(this);
    Panel1->installEventFilter(this);

    // The caption band heads the welcome panel, behind the child windows too, so
    // that showing it never takes room from a child window that stays open.
    Panel2->setParent(Panel1);
    // At the top-left; its width follows Panel1 through FormResize.
    Panel2->move(0, 0);

    Panel4 = new QWidget(Panel1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setAttribute(Qt::WA_StyledBackground);
    Panel4->setStyleSheet(QStringLiteral("#Panel4 { background-color: #FFFFFF; }"));
    Panel4->setFixedSize(800, 480);
    // 16 pixels below the caption band; its left is set later by centredLeft.
    Panel4->move(0, Panel2->height() + 16);

    Image1 = new QLabel(Panel4);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(24, 63, 369, 353);
    Image1->setAlignment(Qt::AlignCenter);

    auto* heading = label(Panel4, QStringLiteral("lblProgramsHeading"), QStringLiteral("Wardmere Programs"),
                          georgia(19, true));
    heading->move(440, 80);
    heading->adjustSize();
    auto* reg = label(Panel4, QStringLiteral("lblProgramsRegistered"), QStringLiteral("\u00AE"), georgia(11));
    // Placed after heading->adjustSize so the mark sits 1 pixel right of the heading's final
    // width.
    reg->move(heading->x() + heading->width() + 1, 80);
    reg->adjustSize();

    const QStringList left{QStringLiteral("Wardmere Multi-Housing"), QStringLiteral("Wardmere Hotel/Motel"),
                           QStringLiteral("Wardmere Mini-Storage"), QStringLiteral("Wardmere Business")};
    const QStringList right{QStringLiteral("Wardmere Condominium"),
                            QStringLiteral("Wardmere Manufactured Homes"),
                            QStringLiteral("Wardmere Lifestyle"), QStringLiteral("Wardmere Platinum")};
    // Two columns at x 440 and 610; row i is at y 140 + 28 i, so the fourth row sits at 224.
    for (int i = 0; i < 4; ++i) {
        auto* l = label(Panel4, QStringLiteral("lblProgramLeft%1").arg(i + 1), left[i], georgia(11));
        l->move(440, 140 + 28 * i);
        l->adjustSize();
        auto* r = label(Panel4, QStringLiteral("lblProgramRight%1").arg(i + 1), right[i], georgia(11));
        r->move(610, 140 + 28 * i);
        r->adjustSize();
    }

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // StatusPanels fills statusPanels_ in its constructor, so index 1 exists on the next line.
    StatusBar1->addWidget(new StatusPanels(StatusBar1, statusPanels_), 1);
    statusPanels_[1]->setText(kProduct +
                              QStringLiteral(" \u2014 crime prevention programmes for rental housing "
                                             "and businesses \u2014 Tarnwick Software"));
    setStatusBar(StatusBar1);

    // Plain text windows, reached by their shortcuts from anywhere in the program.
    FileNew1 = new QAction(QStringLiteral("&New"), this);
    FileNew1->setObjectName(QStringLiteral("FileNew1"));
    FileNew1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    // ApplicationShortcut makes the keys work while another window of the program has focus; the
    // action must also be added to a widget, done below, for the shortcut to work at all.
    FileNew1->setShortcutContext(Qt::ApplicationShortcut);
    connect(FileNew1, &QAction::triggered, this, guard([this] { FileNew1Execute(); }));
    addAction(FileNew1);
    FileOpen1 = new QAction(QStringLiteral("&Open"), this);
    FileOpen1->setObjectName(QStringLiteral("FileOpen1"));
    FileOpen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    FileOpen1->setShortcutContext(Qt::ApplicationShortcut);
    connect(FileOpen1, &QAction::triggered, this, guard([this] { FileOpen1Execute(); }));
    addAction(FileOpen1);
}

void TMainForm::buildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QHash<QString, QMenu*> menus;
    for (const MenuRow& row : rows_) {
        // A parent must appear in an earlier row: menus holds only those already built, and an
        // unknown parent gives null, placing the row on the bar.
        QMenu* parentMenu = row.parent.isEmpty() ? nullptr : menus.value(row.parent);
        QAction* action = nullptr;
        if (row.kind == MenuRow::Menu) {
            auto* menu = parentMenu ? parentMenu->addMenu(row.caption) : bar->addMenu(row.caption);
            menu->setObjectName(row.name);
            menus.insert(row.name, menu);
            action = menu->menuAction();
            if (row.handler)
                connect(menu, &QMenu::aboutToShow, this, guard([this, h = row.handler] { h(*this); }));
        } else if (row.kind == MenuRow::Spacer && parentMenu) {
            action = parentMenu->addSeparator();
        } else {
            action = new QAction(row.caption, this);
            // A spacer on the bar cannot be a separator, so it becomes a captioned action that is
            // never enabled.
            if (row.kind == MenuRow::Spacer)
                action->setEnabled(false);
            if (!row.shortcut.isEmpty())
                action->setShortcut(row.shortcut);
            if (row.handler)
                connect(action, &QAction::triggered, this, guard([this, h = row.handler] { h(*this); }));
            if (parentMenu)
                parentMenu->addAction(action);
            else
                bar->addAction(action);
        }
        // Every row, menu or item, is registered by name; a repeated name replaces the earlier
        // entry in actions_.
        action->setObjectName(row.name);
        if (!row.hint.isEmpty())
            action->setStatusTip(row.hint);
        // Only Hidden rows start hidden; MultiUserOnly, WhenStreetsFile and WhileSignedOff rows
        // stay visible until FormCreate and UpdateMenusForSignOn decide.
        action->setVisible(row.shown != MenuShown::Hidden);
        action->setEnabled(row.enabled != MenuEnabled::No && row.kind != MenuRow::Spacer);
        actions_.insert(row.name, action);
    }
}

// Gives null for a name no row used.
QAction* TMainForm::menuAction(const QString& name) const { return actions_.value(name); }

void TMainForm::FormCreate()
{
    guarded([this] {
        LoadWindowPosition();
        // The file is checked once at start; these items change afterwards only through
        // setStreetsItemsVisible.
        setStreetsItemsVisible(QFile::exists(ProgramFolder() + QStringLiteral("Streets.txt")));
        // The presence of a file in the program folder alone decides the edition; it is passed on
        // to setSingleUserMode and shown in status panel 0.
        SingleUserMode = QFile::exists(ProgramFolder() + QStringLiteral("gds32.dll"));
        setSingleUserMode(SingleUserMode);
        for (const MenuRow& row : rows_)
            if (row.shown == MenuShown::MultiUserOnly)
                actions_.value(row.name)->setVisible(!SingleUserMode);
        statusPanels_[0]->setText(SingleUserMode ? QStringLiteral("Single-User Edition ")
                                                 : QStringLiteral("Multi-User Edition"));
        // Created before UpdateMenusForSignOn, which treats a null AppUser as signed off.
        AppUser = new TAppUser;
        AppUser->ClearAppUser();
        UpdateMenusForSignOn();
        // Centred now from Panel1's current width; later resizes recentre it through FormResize.
        Panel4->move(centredLeft(Panel1->width(), Panel4->width()), Panel4->y());
        ShowWelcomePanel();
    });
}

void TMainForm::setStreetsItemsVisible(bool visible)
{
    for (const MenuRow& row : rows_)
        if (row.shown == MenuShown::WhenStreetsFile)
            actions_.value(row.name)->setVisible(visible);
}

void TMainForm::UpdateMenusForSignOn()
{
    // A null AppUser counts as signed off.
    const bool on = AppUser && AppUser->SignedOn;
    for (const MenuRow& row : rows_) {
        QAction* a = actions_.value(row.name);
        // Only WhileSignedOff visibility and SignedOn enabling depend on sign-on; other rows keep
        // their state.
        if (row.shown == MenuShown::WhileSignedOff)
            a->setVisible(!on);
        if (row.enabled == MenuEnabled::SignedOn)
            a->setEnabled(on);
    }
}

void TMainForm::FormResize()
{
    // The caption band spans Panel1's width and keeps its fixed 68-pixel height.
    Panel2->resize(Panel1->width(), Panel2->height());
    Panel4->move(centredLeft(Panel1->width(), Panel4->width()), Panel4->y());
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == mdiArea_->viewport())
            Panel1->setGeometry(mdiArea_->viewport()->rect());
        else if (watched == Panel1)
            FormResize();
    }
    // The event is always passed on, so neither watched widget loses its own resize handling.
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::ShowWelcomePanel()
{
    lblPropertyLoadingMessage->setVisible(true);
    lblMainFormBottomLabel->setVisible(true);
    Panel1->setGeometry(mdiArea_->viewport()->rect());
    Panel1->setVisible(true);
    // Lowered at each show so child windows opened since stay above it.
    Panel1->lower();
    Panel2->setVisible(true);
    Image1->setVisible(true);
    // Checked whole, as a chosen logo is: a file with missing pixels is not shown.
    QImage logo;
    try {
        logo = agencylogo::readLogoFile(agencylogo::logoFileName()).image;
    } catch (const AppError&) {
        Image1->setPixmap({});
        // The logo is read again at every show: its refusal is told once, not at every screen's close.
        if (logoRefusalTold_)
            return;
        logoRefusalTold_ = true;
        // The first refusal is rethrown to the caller; later ones return quietly with the image
        // cleared.
        throw;
    }
    Image1->setPixmap(QPixmap::fromImage(logo));
}

void TMainForm::HideWelcomePanel()
{
    // Only the panel parts are hidden; the status line and bottom label stay visible in both
    // states.
    lblPropertyLoadingMessage->setVisible(true);
    lblMainFormBottomLabel->setVisible(true);
    Panel1->setVisible(false);
    Panel2->setVisible(false);
    Image1->setVisible(false);
}

void TMainForm::setStatusLine(const QString& text)
{
    lblPropertyLoadingMessage->setText(text);
    lblPropertyLoadingMessage->repaint();
    // Painted, but no click or key runs in the middle of the work that said it.
    waiting::paint();
}

void TMainForm::showWaitReason(const QString& text)
{
    // Example: the line reads "Loading", showWaitReason("Connecting") saves "Loading", and
    // showWaitReason("") puts it back; two non-empty calls in a row save the first reason instead.
    if (!text.isEmpty())
        lineBeforeWait_ = lblPropertyLoadingMessage->text();
    lblPropertyLoadingMessage->setText(text.isEmpty() ? lineBeforeWait_ : text);
    // Painted now: the window thread waits next, and events run only after.
    lblPropertyLoadingMessage->repaint();
}

// panel is 0, 1 or 2, the indexes StatusPanels created.
QString TMainForm::statusPanelText(int panel) const { return statusPanels_.value(panel)->text(); }

void TMainForm::LoadWindowPosition()
{
    QSettings s(QString::fromLatin1(kSettingsOrganization), QString::fromLatin1(kSettingsApplication));
    s.beginGroup(kScreenLocation);
    const auto value = [&](const char* key, int def) {
        bool ok = false;
        // A missing or non-numeric value fails toInt and falls back to the default.
        const int v = s.value(QLatin1String(key)).toInt(&ok);
        return ok ? v : def;
    };
    const int top = value("Top", 0);
    const int left = value("Left", 0);
    const int width = value("Width", kDesignWidth);
    const int height = value("Height", kDesignHeight);
    move(left, top);
    // A stored size smaller than the design size is raised to it in each direction separately,
    // while the position is used as stored.
    resize(std::max(width, kDesignWidth), std::max(height, kDesignHeight));
}

void TMainForm::SaveWindowPosition()
{
    QSettings s(QString::fromLatin1(kSettingsOrganization), QString::fromLatin1(kSettingsApplication));
    s.beginGroup(kScreenLocation);
    // x() and y() are the frame's position, the same measure move uses in LoadWindowPosition, so a
    // restore lands where the window was.
    s.setValue(QStringLiteral("Top"), y());
    s.setValue(QStringLiteral("Left"), x());
    s.setValue(QStringLiteral("Width"), width());
    s.setValue(QStringLiteral("Height"), height());
}

void TMainForm::OpenTextChildWindow(const QString& fileName)
{
    // Read first: a file that is refused opens no window.
    auto* child = new TMDIChild(fileName, TMDIChild::readText(fileName));
    // Ownership passes to the MDI area; the child is deleted when closed.
    mdiArea_->addSubWindow(child);
    child->show();
}

void TMainForm::FileNew1Execute()
{
    // The number is the open window count plus one: with two open the next is NONAME3, and after
    // one closes a later name can repeat one still open.
    OpenTextChildWindow(QStringLiteral("NONAME") + QString::number(mdiArea_->subWindowList().size() + 1));
}

void TMainForm::FileOpen1Execute()
{
    const QString file = ui().chooseOpenFile(QStringLiteral("Open"), {}, QStringLiteral("All files (*)"));
    // An empty result opens nothing.
    if (!file.isEmpty())
        OpenTextChildWindow(file);
}

// Goes through close, and thus through the leave step registered in the constructor, rather than
// ending the program directly.
void TMainForm::SignOff1Click() { close(); }

void TMainForm::SystemSettingsClick()
{
    TSetupDlg dlg(this);
    // The dialog lives on this stack frame until execModal returns.
    execModal(dlg);
}
