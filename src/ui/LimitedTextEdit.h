#pragma once

#include "model/Presentation.h"
#include "ui/FieldNotice.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QPointer>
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
// What was cut, or a key that found no room, is said at the caret, so the person knows why the
// end of a paste is missing or the keys do nothing.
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
        if (fitting.size() < text.size())
            sayCut(fitting.isEmpty());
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
        const QString fitting = Presentation::cappedText(event->commitString(), room());
        cut.setCommitString(fitting, event->replacementStart(), event->replacementLength());
        Edit::inputMethodEvent(&cut);
        event->accept();
        sayCut(fitting.isEmpty());
    }

    void insertFromMimeData(const QMimeData* source) override
    {
        const QString text = source->text();
        if (text.size() <= room()) {
            Edit::insertFromMimeData(source);
            return;
        }
        QMimeData cut;
        const QString fitting = Presentation::cappedText(text, room());
        cut.setText(fitting);
        Edit::insertFromMimeData(&cut);
        sayCut(fitting.isEmpty());
    }

private:
    // Says at the caret that the text is full (nothing went in) or that only the start went in.
    void sayCut(bool nothingTaken)
    {
        const QString most = QLocale(QLocale::English).toString(Presentation::maxTextLength);
        const QString text = nothingTaken
            ? QStringLiteral("This text is full: it holds at most %1 characters.").arg(most)
            : QStringLiteral("Only the start was taken: a text holds at most %1 characters.").arg(most);
        FieldNotice::say(this, this->cursorRect().translated(this->viewport()->pos()), text);
        if (nothingTaken)
            takeBackWhenRoom(text);
    }

    // The note that the text is full goes once an edit (a Backspace, a cut, an undo) made room:
    // the keys type again, and the note would say otherwise.
    void takeBackWhenRoom(const QString& said)
    {
        m_fullSaid = said;
        if (m_watched == this->document())
            return;
        if (m_watched)
            QObject::disconnect(m_watched, &QTextDocument::contentsChanged, this, nullptr);
        m_watched = this->document();
        QObject::connect(m_watched, &QTextDocument::contentsChanged, this, [this] {
            if (room() <= 0)
                return;
            if (FieldNotice* notice = FieldNotice::shownOn(this); notice && notice->text() == m_fullSaid)
                notice->hide();
        });
    }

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

    QPointer<QTextDocument> m_watched;
    QString m_fullSaid;
};

} // namespace ovrin
