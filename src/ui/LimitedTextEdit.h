#pragma once

#include "model/Presentation.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace ovrin {

// A plain-text edit (QTextEdit or QPlainTextEdit) that takes no more than a presentation's
// text holds (Presentation::maxTextLength), as QLineEdit::setMaxLength does for a line: a key
// that would type past it types nothing, and a paste, a drop or an input method's text is cut
// to the room left (what it replaces counted as room), going in as one edit with the caret
// after it. What the program shows with setPlainText is not cut: it comes from the model,
// which holds no longer text. Text the edit's own subclass inserts goes through insertText.
template <class Edit>
class LimitedTextEdit : public Edit {
public:
    using Edit::Edit;

protected:
    // Inserts at the caret, over the selection, as much of the text as there is room for.
    void insertText(const QString& text)
    {
        const QString fitting = Presentation::cappedText(text, room());
        if (!fitting.isEmpty())
            this->textCursor().insertText(fitting);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const QString typed = typedText(event);
        if (typed.size() > room()) {
            insertText(typed);
            event->accept();
            return;
        }
        Edit::keyPressEvent(event);
    }

    void inputMethodEvent(QInputMethodEvent* event) override
    {
        if (event->commitString().size() <= room()) {
            Edit::inputMethodEvent(event);
            return;
        }
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        cut.setCommitString(Presentation::cappedText(event->commitString(), room()), event->replacementStart(),
                            event->replacementLength());
        Edit::inputMethodEvent(&cut);
        event->accept();
    }

    void insertFromMimeData(const QMimeData* source) override
    {
        const QString text = source->text();
        if (text.size() <= room()) {
            Edit::insertFromMimeData(source);
            return;
        }
        QMimeData cut;
        cut.setText(Presentation::cappedText(text, room()));
        Edit::insertFromMimeData(&cut);
    }

private:
    // How many more characters the text may take, the selection being replaced.
    qsizetype room() const
    {
        const QTextCursor caret = this->textCursor();
        const qsizetype length = this->document()->characterCount() - 1;
        return std::max<qsizetype>(0, Presentation::maxTextLength - length + caret.selectionEnd() - caret.selectionStart());
    }

    // What the key types into a plain-text edit; nothing for a key that types nothing.
    QString typedText(const QKeyEvent* event) const
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            return QStringLiteral("\n");
        const QString text = event->text();
        if (text.isEmpty() || event->modifiers() & Qt::ControlModifier)
            return {};
        if (text.front() == u'\t')
            return this->tabChangesFocus() ? QString() : text;
        return text.front().isPrint() ? text : QString();
    }
};

} // namespace ovrin
