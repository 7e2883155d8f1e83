/*
 * When a handler is set, every execModal call goes to it instead of to exec().
 */
#include "ModalRunner.h"

#include <QDialog>

namespace {
ModalHandler g_handler;
}

int execModal(QDialog& dialog)
{
    if (g_handler)
        return g_handler(dialog);
    return dialog.exec();
}

ModalHandler setModalHandler(ModalHandler handler)
{
    ModalHandler old = std::move(g_handler);
    g_handler = std::move(handler);
    return old;
}
