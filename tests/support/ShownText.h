#pragma once

#include <QLabel>
#include <QTextDocument>

namespace ovrin::test {

// The text a reader sees in a label as it is shown (polished by the application's style):
// its text as written when shown as plain text, else what its markup renders to.
inline QString shownText(QLabel* label)
{
    label->ensurePolished();
    const Qt::TextFormat format = label->textFormat();
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(label->text())))
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

} // namespace ovrin::test
