#pragma once
// The administration screens tests' pieces: a signed-on main window, the
// users grid driven by clicks and keys, what a screen shows, and bitmaps.
#include "AgencyLogo.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbFixture.h"
#include "DbGrid.h"
#include "MainForm.h"
#include "ModalScope.h"
#include "PasswordHash.h"
#include "RecordingUi.h"
#include "ScreenFit.h"
#include "SignOn.h"
#include "SignOnData.h"
#include "SignedOnWindow.h"
#include "TAgencyFrm.h"
#include "TAuthUsersFrm.h"
#include "TDefaultPropertySettingsFrm.h"
#include "TLoginDlg.h"
#include "TestBounds.h"
#include "TestProgramFolder.h"
#include "Typing.h"
#include "WmTest.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QtEndian>
#include <sys/stat.h>
#include <QElapsedTimer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Every message the program logs while a test runs.
QStringList& logged()
{
    static QStringList lines;
    return lines;
}
QtMessageHandler previousHandler = nullptr;
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    logged() << text;
    if (previousHandler)
        previousHandler(type, context, text);
}

// A main window at its minimum size, signed on as "admin" over a fresh database
// with two areas, and a second user "dora".
struct Admin {
    RecordingUi ui;
    TestProgramFolder folder;
    std::unique_ptr<DbFixture> f;
    std::unique_ptr<TMainForm> form;
    Admin()
    {
        folder.writeLogo();
        f = std::make_unique<DbFixture>(folder.path());
        f->addLookups();
        f->exec("INSERT INTO DB_USERS (DB_USER_ID, DB_USER_NAME, DB_USER_PASSWORD, DB_USER_AREA_ID, "
                "DB_USER_DEFAULT_CITY) VALUES (GEN_ID(GEN_DB_USER_ID, 1), 'dora', :P, 901, 'Doraville')",
                {{"P", hashPassword("dora-pw")}});
        f->exec("UPDATE DB_USERS SET DB_USER_DEFAULT_CITY = 'Adminton' WHERE DB_USER_NAME = 'admin'");
        form = std::make_unique<TMainForm>();
        form->resize(form->minimumSize());
        form->AppUser->DefaultCity = "Adminton";
        showSignedOn(*form);
    }
    ~Admin()
    {
        for (QMdiSubWindow* w : form->mdiArea()->subWindowList())
            delete w;
        flushDeletes();
        form.reset();
        f.reset();
    }
    void trigger(const char* item)
    {
        QAction* a = form->menuAction(QString::fromLatin1(item));
        QVERIFY2(a, item);
        a->trigger();
    }
    QVariant scalar(const QString& sql, const QVariantMap& p = {}) { return f->scalar(sql, p); }
};

void click(QAbstractButton* b)
{
    QVERIFY(b && b->isVisible() && b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// Moves the users grid to the row of `name` by a click on its name cell.
void clickUser(TAuthUsersFrm* s, const QString& name)
{
    DbGrid* g = s->IB_Grid1;
    Dataset* q = s->IB_Query1;
    const int row = q->findRow("DB_USER_NAME", name);
    QVERIFY2(row >= 0, qPrintable(name));
    DatasetModel* m = g->datasetModel();
    const QModelIndex cell = m->index(row, m->modelColumn("DB_USER_NAME"));
    g->scrollTo(cell);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(cell).center());
    QCOMPARE(q->row(), row);
}

// Chooses `text` in the drop-down of a lookup cell of the current row with the keys.
void chooseInCell(DbGrid* g, const QString& column, const QString& text)
{
    DatasetModel* m = g->datasetModel();
    const QModelIndex cell = m->index(m->dataset()->row(), m->modelColumn(column));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(cell).center());
    QTest::keyClick(g, Qt::Key_F2);
    auto* box = g->findChild<QComboBox*>("lookupEditor");
    QVERIFY(box);
    for (int i = 0; box->currentText() != text && i <= box->count(); ++i)
        QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), text);
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
}

void typePasswords(TAuthUsersFrm* s, const QString& first, const QString& second)
{
    retype(s->edNewPassword, first);
    retype(s->edNewPasswordAgain, second);
}

QString storedHash(Admin& a, const QString& name)
{
    return a.scalar("SELECT DB_USER_PASSWORD FROM DB_USERS WHERE DB_USER_NAME = :N", {{"N", name}}).toString();
}

bool signsOn(const QString& name, const QString& password)
{
    return signon::lookupUser(*DM1->qUsers, name, password).has_value();
}

// Every text the screen shows: labels, buttons, what the edits display, and
// every cell and title of its grids.
QStringList shownTexts(QWidget* root)
{
    QStringList texts;
    for (QLabel* l : root->findChildren<QLabel*>())
        texts << l->text();
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        texts << b->text();
    for (QLineEdit* e : root->findChildren<QLineEdit*>())
        texts << e->displayText();
    for (QTableView* g : root->findChildren<QTableView*>()) {
        QAbstractItemModel* m = g->model();
        for (int c = 0; c < m->columnCount(); ++c) {
            texts << m->headerData(c, Qt::Horizontal).toString();
            for (int r = 0; r < m->rowCount(); ++r)
                for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::ToolTipRole)})
                    texts << m->index(r, c).data(role).toString();
        }
    }
    return texts;
}

QByteArray bitmapBytes(const QImage& img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return bytes;
}

// A run-length coded 8-bit bitmap of `width` by `height` whose data is `runs`.
QByteArray rleBitmap(int width, int height, const QByteArray& runs)
{
    QByteArray b(14 + 40 + 256 * 4, '\0');
    const auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, b.data() + at); };
    const auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, b.data() + at); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, quint32(b.size() + runs.size()));
    put32(10, quint32(b.size()));
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    put16(26, 1);
    put16(28, 8);
    put32(30, 1); // RLE8
    put32(34, quint32(runs.size()));
    return b + runs;
}

// A plain 24-bit bitmap, its rows padded to whole words.
QByteArray paddedBitmap24(int width, int height)
{
    const int row = (width * 3 + 3) / 4 * 4;
    QByteArray b(54 + row * height, '\0');
    const auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, b.data() + at); };
    const auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, b.data() + at); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, quint32(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, quint32(row * height));
    for (int i = 54; i < b.size(); ++i)
        b[i] = char(0x80);
    return b;
}

void put32(QByteArray& b, int at, qint32 v) { qToLittleEndian(v, b.data() + at); }

} // namespace
