/*
 * A modal picker for an earlier violator, listed in qLookup from the scope buttons, PropertyID and
 * SearchText by RefreshList; the constructor loads nothing, so the list fills on the first
 * RefreshList. No text box takes the typing: the radio buttons and grid refuse focus, so "Add This
 * Person" keeps it, and an event filter on it hands each key to searchKey, which edits SearchText
 * and reruns the list. Accepting leaves qLookup on the chosen row. The this-property scope filters
 * on PropertyID, which starts at 0.
 */
#include "TViolatorLookupDlg.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Errors.h"
#include "Guard.h"
#include "MdiHost.h"
#include "PageKit.h"
#include "PropertyBars.h"
#include "ViolationKit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TViolatorLookupDlg::TViolatorLookupDlg(QWidget* parent)
    : QDialog(parent ? parent : mainWindowWidget(),
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("ViolatorLookupDlg"));
    setWindowTitle(QStringLiteral("Violator Lookup"));
    setModal(true);
    // Without the data module there is no dbMain for qLookup, so construction stops here with
    // AppError before any widget is built.
    if (!DM1)
        throw AppError(QStringLiteral("The data module does not exist"));
    qLookup = new Dataset(DM1->dbMain, this);
    qLookup->setObjectName(QStringLiteral("qLookup"));
    qLookup->setColumnDefs({violations::dateColumn(QStringLiteral("VIOLATOR_DOB"))});

    auto* lay = new QVBoxLayout(this);
    auto* scope = new QGroupBox(QStringLiteral("Search Previous Violators"), this);
    auto* scopeLay = new QHBoxLayout(scope);
    rbAllViolators = new QRadioButton(QStringLiteral("All Violators from Any Property"), scope);
    rbAllViolators->setObjectName(QStringLiteral("rbAllViolators"));
    rbThisProperty = new QRadioButton(QStringLiteral("Violators from this Property Only"), scope);
    rbThisProperty->setObjectName(QStringLiteral("rbThisProperty"));
    rbAllViolators->setChecked(true);
    for (QRadioButton* b : {rbAllViolators, rbThisProperty}) {
        b->setFocusPolicy(Qt::NoFocus); // typing stays with "Add This Person"
        scopeLay->addWidget(b);
    }
    scopeLay->addStretch(1);
    lay->addWidget(scope);

    auto* name = new QGroupBox(
        QStringLiteral("Name To Look Up  (Start Typing the Person's LAST NAME to Filter the Search List below)"), this);
    auto* nameLay = new QHBoxLayout(name);
    lbSearch = pagekit::boldLabel(name, QStringLiteral("Just Start Typing a Last Name...."), QStringLiteral("lbSearch"));
    nameLay->addWidget(lbSearch, 1);
    btnOK = pagekit::button(name, QStringLiteral("btnOK"), QStringLiteral("Add This Person"));
    btnCancel = pagekit::button(name, QStringLiteral("btnCancel"), QStringLiteral("Cancel, Do NOT Add This Person"));
    // Enter accepts through the default "Add This Person"; Cancel is not auto-default, so it never
    // becomes the default button when focused.
    btnOK->setDefault(true);
    btnCancel->setAutoDefault(false);
    nameLay->addWidget(btnOK);
    nameLay->addWidget(btnCancel);
    lay->addWidget(name);

    IB_Grid1 = new DbGrid(this);
    IB_Grid1->setObjectName(QStringLiteral("IB_Grid1"));
    IB_Grid1->setEditable(false);
    // The grid refuses focus so that typing stays on btnOK and keeps filtering the list.
    IB_Grid1->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(IB_Grid1, 1);

    // This filter turns key presses on btnOK into the search; see eventFilter.
    btnOK->installEventFilter(this);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click has already made that row current, so clicking btnOK accepts with it.
    connect(IB_Grid1, &DbGrid::rowDoubleClicked, btnOK, &QPushButton::click);
    connect(rbAllViolators, &QRadioButton::clicked, this, guard([this] { RefreshList(); }));
    connect(rbThisProperty, &QRadioButton::clicked, this, guard([this] { RefreshList(); }));
    resize(780, 460);
    btnOK->setFocus();
}

// Lines are joined by newlines; the name condition begins with AND only when the property
// condition has already opened the WHERE. For (true, true): "WHERE VI.PROPERTY_ID = :PID" then
// "AND V.VIOLATOR_LAST_NAME CONTAINING :SEARCH"; for (false, false) there is no WHERE and every
// violator of every violation is listed. The join to VIOLATIONS supplies PROPERTY_ID.
QString TViolatorLookupDlg::lookupSql(bool thisPropertyOnly, bool searching)
{
    QStringList sql = {QStringLiteral("SELECT V.VIOLATOR_LAST_NAME, V.VIOLATOR_FIRST_NAME, V.VIOLATOR_MIDDLE_NAME,"),
                       QStringLiteral("V.VIOLATOR_ID1, V.VIOLATOR_ID2, V.VIOLATOR_DOB"),
                       QStringLiteral("FROM VIOLATORS V"),
                       QStringLiteral("JOIN VIOLATIONS VI ON (VI.VIOLATION_ID = V.VIOLATION_ID)")};
    if (thisPropertyOnly)
        sql << QStringLiteral("WHERE VI.PROPERTY_ID = :PID");
    if (searching)
        sql << (thisPropertyOnly ? QStringLiteral("AND ") : QStringLiteral("WHERE ")) +
                   QStringLiteral("V.VIOLATOR_LAST_NAME CONTAINING :SEARCH");
    sql << QStringLiteral("ORDER BY V.VIOLATOR_LAST_NAME, V.VIOLATOR_FIRST_NAME, V.VIOLATOR_MIDDLE_NAME");
    return sql.join(QLatin1Char('\n'));
}

void TViolatorLookupDlg::RefreshList()
{
    Dataset::ControlsGuard quiet(qLookup);
    // The query is closed before its text and parameters change, then reopened with them.
    qLookup->close();
    const bool only = rbThisProperty->isChecked();
    qLookup->setSqlText(lookupSql(only, !SearchText.isEmpty()));
    // Each parameter is set only when the statement holds it: :PID with the this-property scope,
    // :SEARCH with a non-empty SearchText.
    if (only)
        qLookup->setParam(QStringLiteral("PID"), PropertyID);
    if (!SearchText.isEmpty())
        qLookup->setParam(QStringLiteral("SEARCH"), SearchText);
    qLookup->open();
    // The grid is bound again after every reopen, and the six columns' captions and 122-wide
    // widths are applied again each time.
    IB_Grid1->setDataset(qLookup);
    DatasetModel* m = IB_Grid1->datasetModel();
    static const std::pair<const char*, const char*> kCaptions[] = {
        {"VIOLATOR_LAST_NAME", "Violator Last Name"},   {"VIOLATOR_FIRST_NAME", "Violator First Name"},
        {"VIOLATOR_MIDDLE_NAME", "Violator Middle Name"}, {"VIOLATOR_ID1", "Violator ID #1"},
        {"VIOLATOR_ID2", "Violator ID #2"},             {"VIOLATOR_DOB", "Violator Date of Birth"}};
    for (const auto& [column, caption] : kCaptions) {
        m->setCaption(QLatin1String(column), QLatin1String(caption));
        IB_Grid1->setColumnWidthFor(QLatin1String(column), 122);
    }
}

bool TViolatorLookupDlg::searchKey(int key, const QString& text)
{
    // Backspace and Delete both drop the last character; on an empty search they are taken without
    // a refresh.
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        if (SearchText.isEmpty())
            return true;
        SearchText.chop(1);
    } else if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() <= 126) {
        SearchText += text.toUpper();
    } else {
        // Any other key returns false and reaches the button as usual, so Enter still accepts.
        return false;
    }
    lbSearch->setText(SearchText.isEmpty() ? QStringLiteral("Just Start Typing a Last Name....") : SearchText);
    RefreshList();
    // Once the last character is removed, the cursor returns to the first row of the full list.
    if (SearchText.isEmpty())
        qLookup->first();
    return true;
}

bool TViolatorLookupDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == btnOK && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        bool used = false;
        runGuarded([&] { used = searchKey(k->key(), k->text()); });
        // A key the search used stops here; any other goes on to the base filter and then to the
        // button.
        if (used)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
