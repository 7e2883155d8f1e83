#pragma once
// The frame of the letters' small editors: the caption panel with its "Close"
// (which leaves the dialog under the leaving rule) and a centred "Save Changes"
// under the fields.
#include <QString>

class CaptionPanel;
class QBoxLayout;
class EditingDialog;
class QPushButton;

// The panel captioned `caption`, added to `layout`; `close` receives its button.
CaptionPanel* addEditorPanel(EditingDialog& dialog, QBoxLayout& layout, const QString& caption, QPushButton*& close);
// "Save Changes" centred on a row of its own added to `layout`: the dialog's
// save step, the dialog staying open.
QPushButton* addSaveButton(EditingDialog& dialog, QBoxLayout& layout);
