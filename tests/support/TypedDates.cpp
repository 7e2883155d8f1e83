/*
 * Lists the date-typing cases with the dates they should store, and drives one case into a box
 * through mouse and key events.
 */
#include "TypedDates.h"

#include "DbControls.h"

#include <QTest>

QList<TypedDate> typedDateCases()
{
    const QDate old(2020, 1, 2);
    return {
        {"empty box", {}, QStringLiteral("03/15/2024"), QDate(2024, 3, 15), false},
        {"digits only", {}, QStringLiteral("11052026"), QDate(2026, 11, 5), false},
        {"short form", {}, QStringLiteral("1/5/25"), QDate(2025, 1, 5), false},
        {"full box", old, QStringLiteral("01/15/2025"), QDate(2025, 1, 15), false},
        {"impossible date", {}, QStringLiteral("31/02/2024"), {}, true},
        {"cleared", old, QString(), {}, false},
    };
}

void typeDate(DbDateEdit* box, const TypedDate& c)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (c.keys.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, c.keys);
    QTest::keyClick(box, Qt::Key_Tab);
}
