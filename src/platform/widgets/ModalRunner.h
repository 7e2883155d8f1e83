#pragma once
// Every modal dialog of the program runs through execModal(), so that tests can
// drive a dialog (fill it, press its buttons) instead of a person.
#include <functional>

class QDialog;

// Returns the dialog's result (QDialog::Accepted / Rejected).
int execModal(QDialog& dialog);

using ModalHandler = std::function<int(QDialog&)>;
// Installs a handler that replaces QDialog::exec(); returns the previous one.
// An empty handler restores the real exec().
ModalHandler setModalHandler(ModalHandler handler);
