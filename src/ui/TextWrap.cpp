#include "ui/TextWrap.h"

#include <QPlainTextEdit>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextEdit>

namespace ovrin::TextWrap {

namespace {

template <class Edit>
void followIn(Edit* edit)
{
    const auto apply = [edit] {
        const QTextDocument* document = edit->document();
        // The length alone settles a short text, as most are, without copying it.
        const QTextOption::WrapMode wrap = document->characterCount() - 1 > longestRun
                                             ? mode(document->toPlainText())
                                             : QTextOption::WrapAtWordBoundaryOrAnywhere;
        if (edit->wordWrapMode() != wrap)
            edit->setWordWrapMode(wrap);
    };
    apply();
    // Told of a change before the document lays it out.
    QObject::connect(edit->document(), &QTextDocument::contentsChange, edit, apply);
}

} // namespace

QTextOption::WrapMode mode(const QString& text)
{
    if (text.size() > longestRun) {
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
        qsizetype last = 0;
        for (qsizetype at = breaks.toNextBoundary(); at != -1; at = breaks.toNextBoundary()) {
            // The blank or line break a run ends with is no part of it.
            qsizetype end = at;
            while (end > last && text.at(end - 1).isSpace())
                --end;
            if (end - last > longestRun)
                return QTextOption::WrapAnywhere;
            last = at;
        }
    }
    return QTextOption::WrapAtWordBoundaryOrAnywhere;
}

int flags(const QString& text)
{
    return mode(text) == QTextOption::WrapAnywhere ? Qt::TextWordWrap | Qt::TextWrapAnywhere : Qt::TextWordWrap;
}

void follow(QTextEdit* edit) { followIn(edit); }

void follow(QPlainTextEdit* edit) { followIn(edit); }

} // namespace ovrin::TextWrap
