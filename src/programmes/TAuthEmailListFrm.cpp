/*
 * Lets the user choose whose addresses to collect (owners, managers or management companies). On
 * Create it walks every row of the report's dataset, gathers that person's two e-mail columns and
 * hands the joined text to the e-mail list dialog before closing itself. The combo index is the
 * kind, and it picks both the column prefix and the caption. The dataset ends back on the row it
 * was on.
 */
#include "TAuthEmailListFrm.h"

#include "Dataset.h"
#include "Guard.h"
#include "LabelControls.h"
#include "MdiHost.h"
#include "ModalRunner.h"
#include "TEmailListDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Indexed by the kind, in the combo's order; a column name is a prefix plus EMAIL1 or EMAIL2, so
// kind 1 reads SP_FP_MGR_EMAIL1 and SP_FP_MGR_EMAIL2.
const char* const kPrefixes[] = {"SP_FP_OWNER_", "SP_FP_MGR_", "SP_FP_MGMT_CO_"};
// The property key of the starting row, used to find that row again after the walk.
const QString kKey = QStringLiteral("SP_FP_PROPERTY_ID");
} // namespace

TAuthEmailListFrm::TAuthEmailListFrm(QWidget* owner, Dataset* rows)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), rows_(rows)
{
    setObjectName(QStringLiteral("AuthEmailListFrm"));
    const QString title = QStringLiteral("Authorization E-mail List");
    setWindowTitle(title);
    resize(560, 160);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 12);
    Panel1 = new CaptionPanel(QStringLiteral("Panel1"), this);
    Panel1->setCaption(title);
    btnClose = new QPushButton(QStringLiteral("Close"), Panel1);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    Panel1->setRightButton(btnClose);
    lay->addWidget(Panel1);

    cbEmailListOf = new QComboBox(this);
    cbEmailListOf->setObjectName(QStringLiteral("cbEmailListOf"));
    cbEmailListOf->addItems({QStringLiteral("Owner E-mail List"), QStringLiteral("Manager E-mail List"),
                             QStringLiteral("Mgmt Co. E-mail List")});
    cbEmailListOf->setCurrentIndex(0);
    BitBtn1 = new QPushButton(QStringLiteral("Create E-mail List"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 12, 16, 0);
    row->addWidget(new QLabel(QStringLiteral("E-mail List of"), this));
    row->addWidget(cbEmailListOf, 1);
    row->addWidget(BitBtn1);
    lay->addLayout(row);
    lay->addStretch(1);

    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn1, &QPushButton::clicked, this, guard([this] { BitBtn1Click(); }));
}

QString TAuthEmailListFrm::captionOf(int kind)
{
    // Any kind other than 1 or 2, including -1 from a combo with no selection, gets the owners'
    // caption, matching the clamp in emailText.
    switch (kind) {
    case 1:
        return QStringLiteral("Create E-mail List of Managers");
    case 2:
        return QStringLiteral("Create E-mail List of Property Management Companies");
    default:
        return QStringLiteral("Create E-mail List of Owners");
    }
}

QString TAuthEmailListFrm::emailText(Dataset& rows, int kind)
{
    // The kind is clamped to 0..2, so -1 reads the owner columns and 5 the management-company
    // columns instead of running past the table.
    const QString prefix = QString::fromLatin1(kPrefixes[qBound(0, kind, 2)]);
    QStringList addresses;
    // A closed or empty dataset yields no addresses and is not moved.
    if (rows.isOpen() && !rows.isEmpty()) {
        const QVariant key = rows.value(kKey);
        Dataset::ControlsGuard g(&rows);
        try {
            for (rows.first(); !rows.eof(); rows.next())
                for (const char* c : {"EMAIL1", "EMAIL2"}) {
                    const QString a = rows.asString(prefix + QLatin1String(c));
                    if (!a.isEmpty())
                        addresses << a;
                }
        } catch (...) {
            // If the walk throws, the dataset is moved back to the saved row before the exception
            // goes on.
            rows.locate(kKey, key);
            throw;
        }
        rows.locate(kKey, key);
    }
    return TEmailListDlg::joinAddresses(addresses);
}

void TAuthEmailListFrm::BitBtn1Click()
{
    const int kind = cbEmailListOf->currentIndex();
    // Without a dataset the list dialog still opens, with the text joinAddresses makes from an
    // empty list.
    const QString text = rows_ ? emailText(*rows_, kind) : TEmailListDlg::joinAddresses({});
    // The report is a window of its own: the list belongs to it, not to the main window.
    TEmailListDlg::Show(text, captionOf(kind), parentWidget());
    // Accepted only after the list dialog has been shown.
    accept();
}

void TAuthEmailListFrm::ShowFor(QWidget* owner, Dataset* rows)
{
    TAuthEmailListFrm f(owner, rows);
    centreOnMainWindow(f);
    execModal(f);
    // After the modal run ends, the owner's top-level window is brought back to the front and
    // activated.
    if (owner) {
        owner->window()->raise();
        owner->window()->activateWindow();
    }
}
