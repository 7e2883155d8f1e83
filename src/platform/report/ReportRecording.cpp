/*
 * Helpers that query a page's recorded operations. Each scans ops in drawing order and filters by
 * kind; most return copies, while findText returns a pointer into ops, which stays valid only
 * while that list is unchanged.
 */
#include "ReportRecording.h"

QList<ReportOp> RecordedPage::texts() const { return ofKind(ReportOp::Text); }

QList<ReportOp> RecordedPage::ofKind(ReportOp::Kind kind) const
{
    QList<ReportOp> out;
    for (const ReportOp& op : ops)
        if (op.kind == kind)
            out << op;
    return out;
}

const ReportOp* RecordedPage::findText(const QString& text) const
{
    for (const ReportOp& op : ops)
        if (op.kind == ReportOp::Text && op.text == text)
            return &op;
    return nullptr;
}

QString RecordedPage::plainText() const
{
    QStringList lines;
    for (const ReportOp& op : ops)
        if (op.kind == ReportOp::Text)
            lines << op.text;
    return lines.join(QLatin1Char('\n'));
}
