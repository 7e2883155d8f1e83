/*
 * Builds a lookup dialog over every person-to-property link, one row per link, ordered by last
 * name. Key presses on the dialog and on its children are intercepted by `eventFilter`. They build
 * `TypedPrefix`, and `searchPrefix` moves the grid to the first last name that matches it. "Add
 * this Name" inserts an `E_LINK` row that joins the highlighted person to `LinkPropertyID` with
 * role `LinkTypeID`. Those members must be set before the click, and the dialog then closes
 * accepted.
 */
#include "TLocEntityDlg.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbGrid.h"
#include "Errors.h"
#include "Guard.h"
#include "MdiHost.h"
#include "PropertyBars.h"
#include "TypeAhead.h"
#include "UiService.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The inner joins list a person once for each link they have, and leave out anyone with no link.
// The sort order matters, because the prefix search takes the first match.
const char* const kSelect = "SELECT E.ENTITY_ID, E.FIRST_NAME, E.LAST_OR_COMPANY_NAME, ET.DESCRIPTION,"
                            " P.PROPERTY_NAME, E.ENTITY_ADDR1, E.ENTITY_CITY, E.ENTITY_STATE\n"
                            "FROM ENTITY E\n"
                            "JOIN E_LINK EL ON (E.ENTITY_ID = EL.ENTITY_ID)\n"
                            "JOIN E_TYPE ET ON (EL.E_TYPE_ID = ET.E_TYPE_ID)\n"
                            "JOIN PROPERTY P ON (P.PROPERTY_ID = EL.PROPERTY_ID)\n"
                            "ORDER BY E.LAST_OR_COMPANY_NAME";

// A refusal of the link's unique key (the person already has that role there).
bool isDuplicateKey(const DbError& e)
{
    return e.sqlCode() == -803 || e.gdsCode() == 335544665L || e.gdsCode() == 335544349L;
}

} // namespace

TLocEntityDlg::TLocEntityDlg(QWidget* parent)
    : QDialog(parent ? parent : mainWindowWidget(), Qt::Dialog)
{
    setObjectName(QStringLiteral("LocEntityDlg"));
    setWindowTitle(QString::fromLatin1(kLocEntityCaption));
    resize(860, 520);

    // `DM1` is used without a null check, so it must exist before this dialog is built.
    qLocEntity = new Dataset(DM1->dbMain, this);
    qLocEntity->setObjectName(QStringLiteral("qLocEntity"));
    qLocEntity->setSqlText(QString::fromLatin1(kSelect));
    qLocEntity->setKeyColumns({QStringLiteral("ENTITY_ID")});

    auto* lay = new QVBoxLayout(this);
    auto* box = new QGroupBox(
        QStringLiteral("Name To Look Up  (Start Typing the Person's LAST NAME to Filter the Search List below)"),
        this);
    box->setObjectName(QStringLiteral("gbNameToLookUp"));
    auto* bl = new QHBoxLayout(box);
    lblTypedName = new QLabel(QStringLiteral("Just Starting Typing a Last Name..."), box);
    lblTypedName->setObjectName(QStringLiteral("lblTypedName"));
    QFont f = lblTypedName->font();
    f.setBold(true);
    lblTypedName->setFont(f);
    bl->addWidget(lblTypedName);
    lay->addWidget(box);

    grid = propbars::grid(this, QStringLiteral("grdLocEntity"), qLocEntity,
                          {{QStringLiteral("FIRST_NAME"), QStringLiteral("First Name"), 100, {}},
                           {QStringLiteral("LAST_OR_COMPANY_NAME"), QStringLiteral("Last Name or Company Name"), 170, {}},
                           {QStringLiteral("DESCRIPTION"), QStringLiteral("Title"), 100, {}},
                           {QStringLiteral("PROPERTY_NAME"), QStringLiteral("Property Name"), 160, {}},
                           {QStringLiteral("ENTITY_ADDR1"), QStringLiteral("Address"), 150, {}},
                           {QStringLiteral("ENTITY_CITY"), QStringLiteral("City"), 90, {}},
                           {QStringLiteral("ENTITY_STATE"), QStringLiteral("State"), 45, {}}});
    grid->setEditable(false);
    lay->addWidget(grid, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(propbars::navigationBar(this, QStringLiteral("nbLocEntity"), qLocEntity));
    bottom->addStretch(1);
    BitBtn2 = new QPushButton(QStringLiteral("Add this Name"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : {BitBtn2, btnCancel})
        b->setAutoDefault(false);
    bottom->addWidget(BitBtn2);
    bottom->addWidget(btnCancel);
    lay->addLayout(bottom);

    // The click handler is wrapped in `guard` rather than connected directly.
    connect(BitBtn2, &QPushButton::clicked, this, guard([this] { BitBtn2Click(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The window sees the keys first: typing goes to the type-ahead, not the grid.
    installEventFilter(this);
    // Only the widgets that exist at this point get the filter. A child added later would receive
    // keys directly.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    qLocEntity->open();
}

TLocEntityDlg::~TLocEntityDlg()
{
    // The query is closed explicitly when the dialog is destroyed.
    if (qLocEntity)
        qLocEntity->close();
}

bool TLocEntityDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Return and Enter are swallowed before anything else, so they cannot close the dialog
        // through a default button.
        auto* ke = static_cast<QKeyEvent*>(event);
        // Enter is consumed: it must not close the dialog.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
            return true;
        // Backspace and Delete are both sent to the type-ahead as character 8.
        if (ke->key() == Qt::Key_Backspace || ke->key() == Qt::Key_Delete)
            return typeKey(QString(QChar(8)));
        // Keys the type-ahead declines, such as arrows, which have no text, fall through to normal
        // handling, so the grid can still be navigated.
        if (typeKey(ke->text()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TLocEntityDlg::typeKey(const QString& text)
{
    // When the key is not taken, nothing is updated and the event filter passes the key on.
    if (!typeahead::applyKey(TypedPrefix, text))
        return false;
    lblTypedName->setText(TypedPrefix);
    // The search runs through `guarded`. The caption shows the typed prefix, and pending events
    // are processed so the label, the grid and the title repaint before the next key.
    guarded([this] { searchPrefix(); });
    setWindowTitle(typeahead::caption(QString::fromLatin1(kLocEntityCaption), TypedPrefix));
    QCoreApplication::processEvents();
    return true;
}

void TLocEntityDlg::searchPrefix()
{
    // An empty prefix, a closed query or an empty result leaves the grid where it is.
    if (TypedPrefix.isEmpty() || !qLocEntity->isOpen() || qLocEntity->isEmpty())
        return;
    Dataset::ControlsGuard g(qLocEntity);
    const QVariant remembered = qLocEntity->value(QStringLiteral("ENTITY_ID"));
    const int row = qLocEntity->row();
    const QString col = QStringLiteral("LAST_OR_COMPANY_NAME");
    // A linear scan from the first row. Because the query is ordered by last name, the first hit
    // is the lowest matching name. For example, the prefix "Sm" stops on the first "Smith" row.
    for (int r = 0; r < qLocEntity->recordCount(); ++r) {
        if (typeahead::matches(qLocEntity->rowValue(r, col).toString(), TypedPrefix)) {
            qLocEntity->moveTo(r);
            return;
        }
    }
    // No name matches: the grid stays on its row.
    if (qLocEntity->row() != row)
        qLocEntity->locate(QStringLiteral("ENTITY_ID"), remembered);
}

void TLocEntityDlg::BitBtn2Click()
{
    // With no current row there is no person to link, so the click does nothing and the dialog
    // stays open.
    if (!qLocEntity->isOpen() || qLocEntity->isEmpty() || qLocEntity->row() < 0)
        return;
    try {
        // The property and role keys come from the members, and the person key comes from the
        // highlighted grid row.
        Dataset::execute(QStringLiteral("name"), *DM1->dbMain,
                         QStringLiteral("INSERT INTO E_LINK(PROPERTY_ID, ENTITY_ID, E_TYPE_ID)"
                                        " VALUES(:P, :E, :T)"),
                         {{QStringLiteral("P"), LinkPropertyID},
                          {QStringLiteral("E"), qLocEntity->value(QStringLiteral("ENTITY_ID"))},
                          {QStringLiteral("T"), LinkTypeID}});
    } catch (const DbError& e) {
        // A duplicate-key refusal gets its own message, and any other database error is shown in
        // the general error box.
        if (isDuplicateKey(e))
            ui().ask(QStringLiteral("Duplicate person for this property!"), appTitle(), MsgIcon::Error, Btn::Ok);
        else
            ui().errorBox(errorBoxText(e.message()));
    }
    // `accept` is reached after a successful insert and after a reported `DbError`. Other
    // exceptions leave through the guard without accepting.
    accept();
}
