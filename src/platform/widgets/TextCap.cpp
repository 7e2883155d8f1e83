#include "TextCap.h"

#include "UiService.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

namespace textcap {

namespace {

// Told after the change is done: a message box in the middle of the box's own
// change would take the focus while the edit is still under way.
void tell(QWidget* box, const Label& label, int limit)
{
    QTimer::singleShot(0, box, [box = QPointer<QWidget>(box), label, limit] {
        if (box)
            ui().message(cutMessage(label ? label() : QString(), limit), {}, MsgIcon::Information);
    });
}

} // namespace

QString cutMessage(const QString& label, int limit)
{
    const QString field = label.isEmpty() ? QStringLiteral("This field") : QStringLiteral("'%1'").arg(label);
    return QStringLiteral("%1 takes at most %2 characters: the text put in was cut to fit.").arg(field).arg(limit);
}

void watch(QLineEdit* edit, Limit limit, Label label, Shape shape)
{
    // The length before each change tells how much came at once.
    auto shown = std::make_shared<int>(int(edit->text().size()));
    auto fitting = std::make_shared<bool>(false);
    // The box's text as it stands (never a signal's copy: an earlier handler of
    // the same change may have replaced it), shaped when a person typed it, then
    // cut to the column.
    auto fit = [=](bool typed) {
        if (*fitting)
            return;
        const QString now = edit->text();
        const int before = *shown;
        QString kept = now;
        int cursor = edit->cursorPosition();
        if (typed && shape) {
            kept = shape(now);
            // The cursor after the shaped text before it: a form of another
            // length ("ß" as "SS") moves it.
            cursor = int(shape(now.left(cursor)).size());
        }
        const int most = limit ? limit() : 0;
        const bool cut = most > 0 && kept.size() > most;
        if (cut) {
            const int over = int(kept.size()) - most;
            const int start = qMax(0, cursor - over);
            kept = kept.left(start) + kept.mid(cursor);
            if (kept.size() > most)
                kept.truncate(most);
            cursor = qMin(start, int(kept.size()));
        }
        *shown = int(kept.size());
        if (kept != now) {
            *fitting = true;
            edit->setText(kept);
            edit->setCursorPosition(cursor);
            if (typed)
                edit->setModified(true); // still the person's typing
            *fitting = false;
        }
        if (cut && int(now.size()) - before > 1)
            tell(edit, label, most);
    };
    // A person's change comes first as an edit, then as a change; a change from
    // code (a value loaded, a choice written in) comes only as a change.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [fit] { fit(true); });
    QObject::connect(edit, &QLineEdit::textChanged, edit, [fit] { fit(false); });
}

void watch(QPlainTextEdit* memo, Limit limit, Label label)
{
    auto added = std::make_shared<int>(0);
    auto cutting = std::make_shared<bool>(false);
    QObject::connect(memo->document(), &QTextDocument::contentsChange, memo,
                     [added](int, int charsRemoved, int charsAdded) { *added = charsAdded - charsRemoved; });
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [=] {
        const int most = limit ? limit() : 0;
        const int came = *added;
        *added = 0;
        if (*cutting || most <= 0)
            return;
        const int over = int(memo->toPlainText().size()) - most;
        if (over <= 0)
            return;
        *cutting = true;
        QTextCursor c = memo->textCursor();
        const int end = c.position();
        c.setPosition(qMax(0, end - over));
        c.setPosition(end, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        if (memo->toPlainText().size() > most) { // the excess was not before the cursor
            c.movePosition(QTextCursor::End);
            c.setPosition(most, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
        memo->setTextCursor(c);
        *cutting = false;
        if (came > 1)
            tell(memo, label, most);
    });
}

} // namespace textcap
