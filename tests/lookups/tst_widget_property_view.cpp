/*
 * Checks that WidgetPropertyView, built over a form, finds the form's controls by object name and
 * writes to them, and that it is the registered property view only while it exists. The form
 * copies the control names of the property screen: a count label, a total edit, an add button and
 * a tab widget with three pages. Each call on the view names a control and sets its text, colour,
 * enabled state or current page.
 */
#include "PropertyView.h"
#include "RuleLabels.h"
#include "WidgetPropertyView.h"
#include "WmTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

// The rules' view over a small form with the property screen's control names.
class TestWidgetPropertyView : public QObject {
    Q_OBJECT
private slots:
    void writesNamedControlsWhileItExists()
    {
        QWidget form;
        auto* lay = new QVBoxLayout(&form);
        auto* count = new QLabel(&form);
        count->setObjectName("lblNumAddressesThisProperty");
        auto* total = new QLineEdit(&form);
        total->setObjectName("edTotalNumProperties");
        auto* add = new QPushButton(&form);
        add->setObjectName("btnAddPropAddr");
        auto* pages = new QTabWidget(&form);
        pages->setObjectName("PageControl1");
        // Pages are created without a parent; addTab reparents them into the tab widget, so the
        // form still deletes them.
        for (const char* name : {"PropInfoTab", "NewMgrTab", "NewOwnerTab"}) {
            auto* page = new QWidget;
            page->setObjectName(name);
            pages->addTab(page, name);
        }
        for (QWidget* w : {static_cast<QWidget*>(count), static_cast<QWidget*>(total),
                           static_cast<QWidget*>(add), static_cast<QWidget*>(pages)})
            lay->addWidget(w);

        {
            // Scoped so that propertyView() can be checked again after the view is destroyed.
            WidgetPropertyView view(&form);
            QCOMPARE(propertyView(), &view);
            // addressCount(0) yields the text and colour for no addresses. The label shows that
            // text with the colour as its window background, black text and a bold font.
            const labels::Look look = labels::addressCount(0);
            view.setCountLabel("lblNumAddressesThisProperty", look.text, look.colour);
            QCOMPARE(count->text(), QString(" This Property has NO Addresses "));
            QCOMPARE(count->palette().color(QPalette::Window), QColor(255, 0, 0));
            QCOMPARE(count->palette().color(QPalette::WindowText), QColor(Qt::black));
            QVERIFY(count->font().bold());
            // totalPropertiesText(42) pads the number to seven characters.
            view.setEditText("edTotalNumProperties", labels::totalPropertiesText(42));
            QCOMPARE(total->text(), QString("     42"));
            view.setControlEnabled("btnAddPropAddr", false);
            QVERIFY(!add->isEnabled());
            view.showPage("PageControl1", "NewOwnerTab");
            QCOMPARE(view.activePage("PageControl1"), QString("NewOwnerTab"));
            // showFirstPage returns to index 0, PropInfoTab, whichever page was shown before.
            view.showFirstPage("PageControl1");
            QCOMPARE(view.activePage("PageControl1"), QString("PropInfoTab"));
            // Controls the screen lacks are passed over.
            view.setLabel("lblNoSuchLabel", "x");
            view.setControlEnabled("ubNoSuchBar", false);
        }
        // Destroying the view clears the registration.
        QCOMPARE(propertyView(), nullptr);
    }
};

WM_TEST_MAIN(TestWidgetPropertyView)
#include "tst_widget_property_view.moc"
