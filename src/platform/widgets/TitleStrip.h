#pragma once
// A dialog with a title and no title-bar buttons. Window managers keep their
// buttons whatever a window asks for (some draw minimise, maximise and close on
// every window), so such a dialog takes no frame from the window manager: it
// draws its own border and a title strip that shows its caption and moves it.
class QDialog;

namespace titlestrip {

// Call once the dialog has its layout and caption.
void noTitleBarButtons(QDialog* dialog);

} // namespace titlestrip
