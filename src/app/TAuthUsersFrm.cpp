/*
 * Builds the authorized users screen on the base screen's query: a grid of users whose level and
 * area columns are edited through drop-downs fed by two lookup queries, and a panel of two masked
 * boxes for a new password. Typing a password marks the current row changed. Before each post the
 * row is checked: the name must be present and unique without regard to case, the area must be
 * chosen, the two boxes must match, and a new row needs a password; a typed password is then
 * hashed into the row. A post of the signed-on user's own row refreshes that user's session name,
 * defaults and e-mail, and a delete of the signed-on user or of the last user is refused. Closing
 * reopens the main property query if it is open and closes this screen's three queries.
 */
#include "TAuthUsersFrm.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbGrid.h"
#include "Errors.h"
#include "Guard.h"
#include "MainForm.h"
#include "PasswordHash.h"
#include "TluLookupFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Whether a password is set, as the grid shows it in place of the stored hash.
const QString kPasswordSet = QStringLiteral(
    "CASE WHEN COALESCE(U.DB_USER_PASSWORD, '') = '' THEN '' ELSE '(set)' END");

// Grid columns are centred by default. Only the e-mail column passes false.
ColumnDef gridColumn(const char* name, const char* caption, int width, bool centred = true)
{
    ColumnDef c;
    c.name = QString::fromLatin1(name);
    c.caption = QString::fromLatin1(caption);
    c.width = width;
    c.centred = centred;
    return c;
}

// The label is owned by parent and has no object name unless the caller sets one.
QLabel* label(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    return l;
}

} // namespace

// The definition is built by a static function so the base constructor can take it before any
// member exists. The select computes the password flag and, through subqueries, the level and area
// names. It also selects the keys those names stand for, so choosing a name from a drop-down can
// write its key.
DatasetDef TAuthUsersFrm::queryDef()
{
    DatasetDef def;
    def.name = QStringLiteral("IB_Query1");
    def.select = QStringLiteral("SELECT U.DB_USER_ID, U.DB_USER_NAME,\n") + kPasswordSet +
                 QStringLiteral(" AS DB_USER_PASSWORD_SET,\n"
                                "U.DB_USER_LEVEL_ID,\n"
                                "(SELECT L.DB_USER_LEVEL_NAME FROM DB_USERS_LEVEL L\n"
                                "WHERE L.DB_USER_LEVEL_ID = U.DB_USER_LEVEL_ID) AS DB_USER_LEVEL_NAME,\n"
                                "U.DB_USER_AREA_ID,\n"
                                "(SELECT A.AREA_NAME FROM AREA A\n"
                                "WHERE A.AREA_ID = U.DB_USER_AREA_ID) AS DB_USER_AREA_NAME,\n"
                                "U.DB_USER_EMAIL, U.DB_USER_DEFAULT_CITY, U.DB_USER_DEFAULT_STATE,\n"
                                "U.DB_USER_DEFAULT_ZIP,\n"
                                // Kept out of the grid; written with a new hash only.
                                "U.DB_USER_PASSWORD\n"
                                "FROM DB_USERS U");
    def.keyColumns = {QStringLiteral("DB_USER_ID")};
    def.updateTable = QStringLiteral("DB_USERS");
    def.recordName = QStringLiteral("user");
    def.generatorColumn = QStringLiteral("DB_USER_ID");
    def.generator = QStringLiteral("GEN_DB_USER_ID");
    def.live = true;
    def.fetchAll = true;
    def.deletePrompt = {QStringLiteral("Delete this Authorized User?")};
    def.columns << gridColumn("DB_USER_NAME", " User Name", 114)
                << gridColumn("DB_USER_PASSWORD_SET", " User Password", 107)
                << gridColumn("DB_USER_LEVEL_NAME", " User Level ", 115)
                << gridColumn("DB_USER_AREA_NAME", "User Area Name", 195)
                << gridColumn("DB_USER_EMAIL", "User E-Mail ", 150, false)
                << gridColumn("DB_USER_DEFAULT_CITY", " User Default City", 114)
                << gridColumn("DB_USER_DEFAULT_STATE", "User Default State/Prov", 121)
                << gridColumn("DB_USER_DEFAULT_ZIP", " User Default Zip/PC", 114);
    // Computed; the level and area names are chosen from their drop-downs, which write the keys.
    for (ColumnDef& c : def.columns)
        if (c.name == QLatin1String("DB_USER_PASSWORD_SET"))
            c.readOnly = true;
    // These columns stay in every row so the keys and the hash can be read and posted, but the
    // grid never shows them.
    for (const char* hidden : {"DB_USER_ID", "DB_USER_LEVEL_ID", "DB_USER_AREA_ID", "DB_USER_PASSWORD"}) {
        ColumnDef c;
        c.name = QString::fromLatin1(hidden);
        c.hidden = true;
        def.columns << c;
    }
    // The computed column is sorted by repeating its CASE expression. Ascending, users with no
    // password (an empty string) come before those marked "(set)".
    def.orderings = {{QStringLiteral("DB_USER_NAME"), QStringLiteral("U.DB_USER_NAME ASC"),
                      QStringLiteral("U.DB_USER_NAME DESC")},
                     {QStringLiteral("DB_USER_PASSWORD_SET"), kPasswordSet + QStringLiteral(" ASC"),
                      kPasswordSet + QStringLiteral(" DESC")}};
    return def;
}

TAuthUsersFrm::TAuthUsersFrm() : SingleChildScreen(queryDef())
{
    setObjectName(QStringLiteral("AuthUsersFrm"));
    setWindowTitle(QStringLiteral("Authorized Users "));
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The base search bar and close button are hidden, and the update bar keeps only Delete, Post
    // and Cancel. New rows therefore come only from "Add a New User".
    IB_SearchBar1->hide();
    btnClose->hide();
    IB_UpdateBar1->setButtons(DbUpdateBar::Delete | DbUpdateBar::Post | DbUpdateBar::Cancel);

    btnAddNewUser = new QPushButton(QStringLiteral("Add a New User"), Panel1);
    btnAddNewUser->setObjectName(QStringLiteral("btnAddNewUser"));
    // The button is placed third in the bar only when the panel's layout is a QHBoxLayout.
    // Otherwise it is parented to Panel1 but not laid out.
    if (auto* bar = qobject_cast<QHBoxLayout*>(Panel1->layout()))
        bar->insertWidget(2, btnAddNewUser);
    // This Close button is not put into the layout. placeBarButtons moves it by hand.
    btnNewClose = new QPushButton(QStringLiteral("Close"), Panel1);
    btnNewClose->setObjectName(QStringLiteral("btnNewClose"));
    connect(btnAddNewUser, &QPushButton::clicked, this, guard([this] { btnAddNewUserClick(); }));
    connect(btnNewClose, &QPushButton::clicked, this, [this] { close(); });

    IB_Grid1 = new DbGrid(clientArea());
    IB_Grid1->setObjectName(QStringLiteral("IB_Grid1"));
    IB_Grid1->setDataset(IB_Query1);
    IB_Grid1->datasetModel()->setVisibleColumns(
        {QStringLiteral("DB_USER_NAME"), QStringLiteral("DB_USER_PASSWORD_SET"), QStringLiteral("DB_USER_LEVEL_NAME"),
         QStringLiteral("DB_USER_AREA_NAME"), QStringLiteral("DB_USER_EMAIL"), QStringLiteral("DB_USER_DEFAULT_CITY"),
         QStringLiteral("DB_USER_DEFAULT_STATE"), QStringLiteral("DB_USER_DEFAULT_ZIP")});
    // The area name column takes the spare width of the grid.
    IB_Grid1->setStretchColumn(QStringLiteral("DB_USER_AREA_NAME"));
    clientLayout()->addWidget(IB_Grid1, 1);

    // A new password, typed twice, for the current row.
    auto* pw = new QWidget(clientArea());
    pw->setObjectName(QStringLiteral("pnlNewPassword"));
    auto* pwRow = new QHBoxLayout(pw);
    pwRow->setContentsMargins(6, 4, 6, 4);
    const auto passwordBox = [&](const QString& name) {
        auto* e = new QLineEdit(pw);
        e->setObjectName(name);
        e->setEchoMode(QLineEdit::Password);
        // The same limit applies to both boxes, so the two typed passwords can match.
        e->setMaxLength(kPasswordMaxLength);
        e->setFixedWidth(160);
        // textEdited fires only on the user's typing, not on clear(). clearPasswordBoxes therefore
        // never marks a row changed.
        connect(e, &QLineEdit::textEdited, this, guard([this] { passwordTyped(); }));
        return e;
    };
    edNewPassword = passwordBox(QStringLiteral("edNewPassword"));
    edNewPasswordAgain = passwordBox(QStringLiteral("edNewPasswordAgain"));
    pwRow->addWidget(label(pw, QStringLiteral("New Password")));
    pwRow->addWidget(edNewPassword);
    pwRow->addSpacing(12);
    pwRow->addWidget(label(pw, QStringLiteral("New Password again")));
    pwRow->addWidget(edNewPasswordAgain);
    pwRow->addSpacing(12);
    auto* hint = label(pw, QStringLiteral("Left empty, the password stays as it is. A new user needs one."));
    hint->setObjectName(QStringLiteral("lblNewPasswordHint"));
    pwRow->addWidget(hint, 1);
    clientLayout()->addWidget(pw);

    // Each lookup list is parented to the screen, keyed by its id column, and fetched whole.
    const auto lookupList = [this](const char* name, const QString& sql, const QString& key) {
        DatasetDef def;
        def.name = QString::fromLatin1(name);
        def.select = sql;
        def.keyColumns = {key};
        def.fetchAll = true;
        auto* ds = new Dataset(def, DM1 ? DM1->dbMain : nullptr, this);
        ds->setObjectName(def.name);
        return ds;
    };
    qLevels = lookupList("qLevels", QStringLiteral("SELECT * FROM DB_USERS_LEVEL"),
                         QStringLiteral("DB_USER_LEVEL_ID"));
    // The level list pairs its DB_USER_LEVEL_ID with the user row's column of the same name. The
    // area list pairs its AREA_ID with the user's DB_USER_AREA_ID. Each list names the pair of
    // name columns given in its last argument.
    qLevels->setKeySource(IB_Query1, {{QStringLiteral("DB_USER_LEVEL_ID"), QStringLiteral("DB_USER_LEVEL_ID")}},
                          QStringLiteral("DB_USER_LEVEL_NAME=DB_USER_LEVEL_NAME"));
    qAreas = lookupList("qAreas", QStringLiteral("SELECT * FROM AREA"), QStringLiteral("AREA_ID"));
    qAreas->setKeySource(IB_Query1, {{QStringLiteral("AREA_ID"), QStringLiteral("DB_USER_AREA_ID")}},
                         QStringLiteral("AREA_NAME=DB_USER_AREA_NAME"));
    IB_Grid1->setLookupColumn(QStringLiteral("DB_USER_LEVEL_NAME"), qLevels);
    // The hook dresses each drop-down the grid hands it with a heading and a width of 250.
    IB_Grid1->delegate()->setLookupEditorHook(QStringLiteral("DB_USER_LEVEL_NAME"), [](QComboBox* box) {
        dressLookupDropDown(box, QStringLiteral("levelDropDown"), QStringLiteral("Authorized User Level Description"),
                            250);
    });
    IB_Grid1->setLookupColumn(QStringLiteral("DB_USER_AREA_NAME"), qAreas);
    IB_Grid1->delegate()->setLookupEditorHook(QStringLiteral("DB_USER_AREA_NAME"), [](QComboBox* box) {
        dressLookupDropDown(box, QStringLiteral("areaDropDown"), QStringLiteral("Area Name"), 250);
    });

    IB_Query1->beforePost += [this](Dataset& ds) { checkBeforePost(ds); };
    IB_Query1->afterPost += [this](Dataset& ds) { afterPost(ds); };
    IB_Query1->beforeDelete += [this](Dataset& ds) { checkBeforeDelete(ds); };
    // Clearing the boxes after a cancel or a move to another row keeps a password typed for one
    // user from being posted with another.
    IB_Query1->afterCancel += [this](Dataset&) { clearPasswordBoxes(); };
    IB_Query1->afterScroll += [this](Dataset&) { clearPasswordBoxes(); };
    setEscapeButton(btnNewClose);

    // The lookups are opened after the user query, and the saved column settings are applied once
    // the columns exist.
    runGuarded([this] {
        IB_Query1->open();
        qLevels->open();
        qAreas->open();
        IB_Grid1->applyColumnSettings();
    });
    placeBarButtons();
}

void TAuthUsersFrm::showEvent(QShowEvent* event)
{
    // The caption, the Close button's font, the column settings and the button position are redone
    // on each show, when the panel's size is known.
    TBaseFrm::showEvent(event);
    setPanelCaption(QStringLiteral("Authorized Users"), 14, true);
    QFont f = btnNewClose->font();
    f.setPointSize(8);
    btnNewClose->setFont(f);
    IB_Grid1->applyColumnSettings();
    placeBarButtons();
}

void TAuthUsersFrm::placeBarButtons()
{
    TBaseFrm::placeBarButtons();
    if (btnNewClose)
        btnNewClose->move(Panel1->width() - btnNewClose->width() - 50, (Panel1->height() - btnNewClose->height()) / 2);
}

void TAuthUsersFrm::btnAddNewUserClick()
{
    // The appended row is not stored until it is posted, and the check before posting then
    // requires a password for it.
    IB_Query1->append();
    IB_Grid1->focusFirstEditableCell();
}

// A new password typed is a change of the row: saving it, leaving the row or
// closing the screen stores it (hashed before the post).
void TAuthUsersFrm::passwordTyped()
{
    // Typing is ignored while the query is closed, in search mode, or cannot be modified.
    if (!IB_Query1->isOpen() || IB_Query1->state() == Dataset::Search || !IB_Query1->canModify())
        return;
    const QString column = QStringLiteral("DB_USER_PASSWORD");
    // Writing the stored hash back onto itself changes nothing but puts the row into edit. The
    // hash itself is replaced only in checkBeforePost.
    IB_Query1->setValue(column, IB_Query1->value(column));
}

void TAuthUsersFrm::clearPasswordBoxes()
{
    edNewPassword->clear();
    edNewPasswordAgain->clear();
}

void TAuthUsersFrm::checkBeforePost(Dataset& ds)
{
    // The checks use the trimmed name, and the row keeps the name as typed.
    const QString name = ds.asString(QStringLiteral("DB_USER_NAME")).trimmed();
    if (name.isEmpty())
        throw AppError(QStringLiteral("Type the user's name."));
    // Names sign on without regard to case, so two that differ only in case
    // could not both sign on.
    const int others =
        Dataset::scalar(*ds.connection(),
                        QStringLiteral("SELECT COUNT(*) FROM DB_USERS WHERE UPPER(DB_USER_NAME) = "
                                       "UPPER(CAST(:N AS VARCHAR(50))) AND DB_USER_ID <> :ID"),
                        {{QStringLiteral("N"), name.left(50)},
                         {QStringLiteral("ID"), ds.asInt(QStringLiteral("DB_USER_ID"))}})
            .toInt();
    if (others > 0)
        throw AppError(QStringLiteral("Another user already has the name \"%1\" (user names are matched without "
                                      "regard to upper and lower case). Choose another name.")
                           .arg(name));
    if (ds.isNull(QStringLiteral("DB_USER_AREA_ID")))
        throw AppError(QStringLiteral("Choose the user's area in the \"User Area Name\" column."));

    const QString typed = edNewPassword->text();
    const QString again = edNewPasswordAgain->text();
    // One box filled and the other empty also counts as differing.
    if (typed != again)
        throw AppError(QStringLiteral("The two new passwords differ. Type the same new password into both boxes."));
    // On an edit, both boxes empty keeps the stored hash.
    if (typed.isEmpty() && ds.state() == Dataset::Insert)
        throw AppError(QStringLiteral("A new user needs a password: type it into \"New Password\" and again into "
                                      "\"New Password again\"."));
    if (!typed.isEmpty())
        ds.setValue(QStringLiteral("DB_USER_PASSWORD"), hashPassword(typed));

    const TAppUser* me = MainForm ? MainForm->AppUser : nullptr;
    // The name as read (oldValue) is compared, so renaming one's own row still counts. For
    // example, signed on as "Ann" and changing that row to "Anna" sets the flag, and afterPost
    // then renames the session to "Anna".
    postingSignedOnUser_ = me && me->SignedOn && ds.state() == Dataset::Edit &&
                           ds.oldValue(QStringLiteral("DB_USER_NAME")).toString() == me->UserName;
}

void TAuthUsersFrm::afterPost(Dataset& ds)
{
    clearPasswordBoxes();
    if (!postingSignedOnUser_ || !MainForm || !MainForm->AppUser)
        return;
    // The flag is cleared first, so a later post of another row cannot reuse it.
    postingSignedOnUser_ = false;
    // Only the signed-on user's own row changes the session's defaults (and its
    // name, which stamps rows and finds the user's area).
    TAppUser& me = *MainForm->AppUser;
    me.UserName = TAppUser::shortString(ds.asString(QStringLiteral("DB_USER_NAME")));
    me.DefaultCity = ds.asString(QStringLiteral("DB_USER_DEFAULT_CITY"));
    me.DefaultState = ds.asString(QStringLiteral("DB_USER_DEFAULT_STATE"));
    me.DefaultZip = ds.asString(QStringLiteral("DB_USER_DEFAULT_ZIP"));
    me.SetUserEMail(ds.asString(QStringLiteral("DB_USER_EMAIL")));
}

void TAuthUsersFrm::checkBeforeDelete(Dataset& ds)
{
    const TAppUser* me = MainForm ? MainForm->AppUser : nullptr;
    // The check compares the row's name with the signed-on name exactly, including case.
    if (me && me->SignedOn && ds.asString(QStringLiteral("DB_USER_NAME")) == me->UserName)
        throw AppError(QStringLiteral("You are signed on as \"%1\": that user cannot be deleted now.")
                           .arg(me->UserName));
    const int users = Dataset::scalar(*ds.connection(), QStringLiteral("SELECT COUNT(*) FROM DB_USERS")).toInt();
    // The count covers the whole table. With one user left the count is 1, so the delete is
    // refused.
    if (users <= 1)
        throw AppError(QStringLiteral("The last authorized user cannot be deleted: nobody could sign on."));
}

void TAuthUsersFrm::closeScreen()
{
    // The main property query is reopened only if it is already open. This screen's three queries
    // are then closed.
    if (DM1 && DM1->qProperty->isOpen())
        DM1->qProperty->reopen();
    IB_Query1->close();
    qLevels->close();
    qAreas->close();
}
