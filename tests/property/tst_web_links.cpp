/*
 * Checks the helpers that build and open outside links: map lookups, typed web addresses, links or
 * local paths, and mail drafts. Each test creates a RecordingUi and then reads its opened, prompts
 * and errors lists to see what a helper would have opened or reported. The map host is a stored
 * setting, so initTestCase points the configuration folder at a temporary directory and clears the
 * host before any test reads it.
 */
#include "RecordingUi.h"
#include "WebLinks.h"
#include "WmTest.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

class TestWebLinks : public QObject {
    Q_OBJECT
    QTemporaryDir config_;

private slots:
    void initTestCase()
    {
        // The map host setting goes to a throw-away configuration folder.
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        // An empty host makes mapLink fall back to kDefaultMapHost, and the expected strings below
        // are built from that default.
        setMapHost({});
    }

    void mapLinkEncodesValues()
    {
        // The whole fully encoded string is compared, so the key order is fixed and each space in
        // a value must come out as %20.
        const QUrl plain = mapLink("1200 Main St", "Springfield", "IL", "USA");
        QCOMPARE(plain.toString(QUrl::FullyEncoded),
                 QString("%1/maps/map.adp?country=USA&countryid=USA&addtohistory=&searchtype=address&cat="
                         "&address=1200%20Main%20St&city=Springfield&state=IL&search=Get%20Map")
                     .arg(QLatin1String(kDefaultMapHost)));

        // A value cannot add keys of its own.
        const QUrl hostile = mapLink("1 A&B St #4", "X=Y", "IL", "USA");
        // Read back decoded, the ampersand, equals sign and hash stayed inside their own values:
        // no extra keys appear and search still holds its fixed text.
        const QUrlQuery q(hostile);
        QCOMPARE(q.queryItemValue("address", QUrl::FullyDecoded), QString("1 A&B St #4"));
        QCOMPARE(q.queryItemValue("city", QUrl::FullyDecoded), QString("X=Y"));
        QCOMPARE(q.queryItemValue("search", QUrl::FullyDecoded), QString("Get Map"));
        // A raw hash would start a fragment and cut off the rest of the query.
        QVERIFY(hostile.fragment().isEmpty());

        // A host given with a trailing slash still yields a single slash before maps/.
        setMapHost("https://maps.agency.example/");
        QVERIFY(
            mapLink("1", "2", "3", "USA").toString().startsWith("https://maps.agency.example/maps/map.adp?"));
        // Resetting restores the default host, so the link recorded below matches plain.
        setMapHost({});
        QCOMPARE(mapHost(), QString::fromLatin1(kDefaultMapHost));

        RecordingUi ui;
        ShowMapForAddress("1200 Main St", "Springfield", "IL", "USA");
        QCOMPARE(ui.opened, QList<QUrl>{plain});
    }

    void webAddresses_data()
    {
        QTest::addColumn<QString>("typed");
        // The expected URL, or empty when the address must be refused.
        QTest::addColumn<QString>("opened"); // empty: refused
        QTest::newRow("https") << "https://birch.example/a?b=1"
                               << "https://birch.example/a?b=1";
        QTest::newRow("no scheme") << "www.birch.example"
                                   << "http://www.birch.example";
        QTest::newRow("blanks around") << "  http://birch.example  "
                                       << "http://birch.example";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        QTest::newRow("ftp") << "ftp://birch.example"
                             << "";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void webAddresses()
    {
        QFETCH(QString, typed);
        QFETCH(QString, opened);
        RecordingUi ui;
        OpenWebAddress(typed);
        if (opened.isEmpty()) {
            QVERIFY(ui.opened.isEmpty());
            // A refused non-empty address raises exactly one prompt, while empty input is dropped
            // with no prompt at all.
            QCOMPARE(ui.prompts.size(), typed.isEmpty() ? 0 : 1);
        } else {
            QCOMPARE(ui.opened.size(), 1);
            QCOMPARE(ui.opened[0].toString(), opened);
        }
    }

    void openUrlTakesLinksAndPaths()
    {
        RecordingUi ui;
        // A URL with a scheme opens as it is, a plain path opens as a file URL with its space
        // kept, and an empty string opens nothing, so only two calls are recorded.
        OpenUrl("https://birch.example");
        OpenUrl("/home/docs/lease 1.pdf");
        OpenUrl("");
        QCOMPARE(ui.opened.size(), 2);
        QCOMPARE(ui.opened[0].toString(), QString("https://birch.example"));
        QCOMPARE(ui.opened[1], QUrl::fromLocalFile("/home/docs/lease 1.pdf"));
    }

    void email()
    {
        RecordingUi ui;
        StartEmail("", "CPTED Report");
        // A blank recipient is reported as an error, and nothing is opened.
        QCOMPARE(ui.errors, QStringList{"Cannot send to a blank address!"});
        QVERIFY(ui.opened.isEmpty());

        StartEmail("pat.lee@birch.example", "Rent & Rules?");
        QCOMPARE(ui.opened.size(), 1);
        // The ampersand, space and question mark in the subject are all percent-encoded, and an
        // empty body key is still added.
        QCOMPARE(ui.opened[0].toString(QUrl::FullyEncoded),
                 QString("mailto:pat.lee@birch.example?subject=Rent%20%26%20Rules%3F&body="));

        // An address cannot add a header of its own.
        const QUrl hostile = mailtoLink("a@b.example?bcc=c@d.example", "Hi");
        // The address stays inside the path, so its ?bcc= text never becomes a query item of its
        // own.
        QCOMPARE(hostile.path(), QString("a@b.example?bcc=c@d.example"));
        QCOMPARE(QUrlQuery(hostile).queryItemValue("subject"), QString("Hi"));
        QVERIFY(!QUrlQuery(hostile).hasQueryItem("bcc"));
    }
};

WM_TEST_MAIN(TestWebLinks)
#include "tst_web_links.moc"
