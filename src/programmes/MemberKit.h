#pragma once
// Pieces shared by the membership dialogs: key/description combos that write
// their key into a column of the dialog's row, the comment box, and the two
// exit buttons.
#include <QString>
#include <functional>
#include <utility>

class Dataset;
class QGridLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;
class TLcComboBox;

namespace memberkit {

// A combo whose choice goes into `column` of `row` (nothing while `loading`).
TLcComboBox* combo(QWidget* parent, const char* name, Dataset* row, const char* column, const bool& loading);
// The caption and the comment box (COMMENT) across the grid's three columns from row `r` on.
void addComment(QGridLayout* grid, int& r, Dataset* row, const QString& caption);
// "Exit, Save" and "Exit, Don't Save" at the bottom right of `lay`.
std::pair<QPushButton*, QPushButton*> addExitButtons(QWidget* dialog, QVBoxLayout* lay);

// Runs a change of the ledger (a post, a delete, a reversal): the database's
// refusal of a balance past the largest amount, and of a member another user's
// first post holds, come back as an AppError in the program's words, the same
// for every change (the latter in the words of any other user's change that
// holds the row).
void changeLedger(const std::function<void()>& change);

} // namespace memberkit
