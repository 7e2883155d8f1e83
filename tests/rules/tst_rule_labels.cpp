/*
 * Table-driven Qt tests check the label texts, colours and count strings that the labels functions
 * build for property screens. Each _data slot calls the labels functions while it builds its rows
 * and stores their results beside literal expected values. The matching test slot only fetches the
 * pairs and compares them, so a mismatch is reported under the row's name. Expected strings keep
 * their exact leading and trailing spaces, so any change in padding fails a row.
 */
#include "RuleLabels.h"
#include "WmTest.h"

#include <QTest>

using labels::Role;

class TestRuleLabels : public QObject {
    Q_OBJECT
private slots:
    void countLabels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<quint32>("expectedColour");
        // The label is computed at data time: look.text goes into the "text" column and
        // look.colour into "colour", each paired with its expected value.
        auto row = [](const char* name, const labels::Look& look, const QString& text, quint32 colour) {
            QTest::newRow(name) << look.text << text << look.colour << colour;
        };
        // Every count follows one pattern: 0 gives an "NO" text in Red, 1 gives "One" with a
        // singular noun in Silver, and 2 or more give the digits with a plural noun in Yellow.
        // Address texts carry two spaces on both sides (one for the zero case); role texts carry
        // two before and one after.
        row("addr 0", labels::addressCount(0), " This Property has NO Addresses ", labels::Red);
        row("addr 1", labels::addressCount(1), "  This Property has One Address  ", labels::Silver);
        row("addr 2", labels::addressCount(2), "  This Property has 2 Addresses  ", labels::Yellow);
        row("addr 12", labels::addressCount(12), "  This Property has 12 Addresses  ", labels::Yellow);
        row("mgr 0", labels::roleCount(Role::Manager, 0), "  This Property has NO Managers ", labels::Red);
        row("mgr 1", labels::roleCount(Role::Manager, 1), "  This Property has One Manager ", labels::Silver);
        row("mgr 3", labels::roleCount(Role::Manager, 3), "  This Property has 3 Managers ", labels::Yellow);
        row("co 0", labels::roleCount(Role::MgmtCo, 0), "  This Property has NO Mgmt Cos ", labels::Red);
        row("co 1", labels::roleCount(Role::MgmtCo, 1), "  This Property has One Mgmt Co ", labels::Silver);
        row("co 2", labels::roleCount(Role::MgmtCo, 2), "  This Property has 2 Mgmt Cos ", labels::Yellow);
        row("owner 0", labels::roleCount(Role::Owner, 0), "  This Property has NO Owners ", labels::Red);
        row("owner 1", labels::roleCount(Role::Owner, 1), "  This Property has One Owner ", labels::Silver);
        row("owner 10", labels::roleCount(Role::Owner, 10), "  This Property has 10 Owners ", labels::Yellow);
        // A property that is not yet saved shows no words, only 33 blanks, in Silver.
        row("new property", labels::newPropertyAddressCount(), QString(33, ' '), labels::Silver);
    }
    void countLabels()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(quint32, colour);
        QFETCH(quint32, expectedColour);
        // QCOMPARE returns from the slot on failure, so when the text differs the colour of that
        // row is not checked.
        QCOMPARE(text, expected);
        QCOMPARE(colour, expectedColour);
    }

    // Columns: n = 0, n = 1 (current not primary), n >= 2 current primary, n >= 2 another row.
    void statusLabels_data()
    {
        QTest::addColumn<QStringList>("got");
        QTest::addColumn<QStringList>("expected");
        // f takes (count, current row is primary); a std::function lets free functions and
        // wrapping lambdas share one row builder.
        auto row = [](const char* name, const std::function<QString(int, bool)>& f, const QStringList& e) {
            // The four calls fill the columns named above; for example f(3, true) is the "current
            // primary" column and f(3, false) the "another row" column.
            QTest::newRow(name) << QStringList{f(0, false), f(1, false), f(3, true), f(3, false)} << e;
        };
        row("address", labels::addressStatus,
            {"No Primary Address", "  Primary Address", "  Primary Address", "Secondary Address"});
        // roleStatus takes the role first, so each role is bound in a lambda to fit the (int,
        // bool) shape.
        row("manager", [](int n, bool p) { return labels::roleStatus(Role::Manager, n, p); },
            {"NO Primary Manager", "  Primary Manager", "  Primary Manager", " Secondary Manager"});
        row("mgmt co", [](int n, bool p) { return labels::roleStatus(Role::MgmtCo, n, p); },
            {"NO Primary Mgmt Co.", "  Primary Mgmt Co.", "  Primary Mgmt Co.", " Secondary Mgmt Co."});
        row("owner", [](int n, bool p) { return labels::roleStatus(Role::Owner, n, p); },
            {" NO Primary Owner", "    Primary Owner", "    Primary Owner", "   Secondary Owner"});
        row("role phone", labels::rolePhoneStatus,
            {"NO Primary Phone #", "  Primary Phone #", "  Primary Phone #", " Secondary Phone #"});
        // A single address phone is still compared with the pointer.
        row("address phone", labels::addressPhoneStatus,
            {"NO Primary Phone #", "Secondary Phone #", "  Primary Phone #", "Secondary Phone #"});
        // An empty list of an other name's phones also reads "Primary".
        row("name phone", labels::nameInfoPhoneStatus,
            {"  Primary Phone #", "Secondary Phone #", "  Primary Phone #", "Secondary Phone #"});
    }
    void statusLabels()
    {
        QFETCH(QStringList, got);
        QFETCH(QStringList, expected);
        QCOMPARE(got, expected);
    }

    void totalProperties_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        // Counts are right-aligned to a width of 7: 0 gets six spaces and 42 gets five.
        QTest::newRow("0") << 0 << "      0";
        QTest::newRow("42") << 42 << "     42";
        QTest::newRow("9999") << 9999 << "   9999";
        // 12345 expects three spaces before five digits, eight characters in all, so the number is
        // kept whole rather than cut to the width.
        QTest::newRow("12345 overflows the width") << 12345 << "   12345";
    }
    void totalProperties()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(labels::totalPropertiesText(count), text);
    }
};

WM_TEST_GUILESS_MAIN(TestRuleLabels)
#include "tst_rule_labels.moc"
