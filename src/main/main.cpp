/*
 * Creates the Qt application and runs the program when it is built in.
 */
#include <QApplication>
#ifdef WM_HAVE_APP
#include "AppMain.h"
#endif

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
#ifdef WM_HAVE_APP
    return runApplication(app);
#else
    return 0;
#endif
}
