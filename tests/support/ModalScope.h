#pragma once
// Drives every modal dialog a test opens through the given handler, and puts the
// previous handler back when the scope ends. A dialog still open after its
// handler fails the running test (and is hidden, so that the test can go on).
#include "ModalRunner.h"
#include "WmTest.h"

#include <QDialog>
#include <QTest>

struct ModalScope {
    explicit ModalScope(ModalHandler h)
        : previous(setModalHandler([h = std::move(h)](QDialog& d) {
              const int result = h(d);
              if (d.isVisible()) {
                  wmtest::fail(QStringLiteral("the dialog \"%1\" (%2) is still open after its script")
                                   .arg(d.windowTitle(), d.objectName()));
                  d.hide();
              }
              return result;
          }))
    {
    }
    ~ModalScope() { setModalHandler(std::move(previous)); }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
    ModalHandler previous;
};

// Shows a dialog the program runs modally, as exec() would, and makes it the
// active window so that keys reach it; a dialog that cannot become active fails
// the running test.
inline void showModal(QDialog& d)
{
    d.show();
    d.activateWindow();
    if (!QTest::qWaitForWindowActive(&d))
        wmtest::fail(QStringLiteral("the dialog \"%1\" did not become active").arg(d.windowTitle()));
}
