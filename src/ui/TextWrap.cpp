#include "ui/TextWrap.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <atomic>

namespace ovrin::TextWrap {

namespace {

std::atomic<qsizetype> scanned{0};

// The long runs of a text, or only whether it has one.
QList<Run> runs(QStringView text, bool firstOnly)
{
    QList<Run> found;
    if (text.size() <= longestRun)
        return found;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype last = 0;
    for (qsizetype at = breaks.toNextBoundary(); at != -1; at = breaks.toNextBoundary()) {
        // The blank or line break a run ends with is no part of it.
        qsizetype end = at;
        while (end > last && text.at(end - 1).isSpace())
            --end;
        if (end - last > longestRun) {
            found.append({last, end});
            if (firstOnly)
                break;
        }
        last = at;
    }
    return found;
}

// Marks a paragraph of an edit that holds a long run.
constexpr int holdsLongRun = 1;

// Looks again at the paragraphs of `document` from the one at `from` to the one at `to`; true
// when one of them holds a long run.
bool mark(QTextDocument* document, int from, int to)
{
    bool any = false;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to; block = block.next()) {
        bool holds = false;
        // The length alone settles a short paragraph, as most are, without copying it.
        if (block.length() - 1 > longestRun) {
            const QString text = block.text();
            scanned.fetch_add(text.size(), std::memory_order_relaxed);
            holds = !runs(text, true).isEmpty();
        }
        block.setUserState(holds ? holdsLongRun : -1);
        any = any || holds;
    }
    return any;
}

bool anyMarked(const QTextDocument* document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.userState() == holdsLongRun)
            return true;
    }
    return false;
}

template <class Edit>
void followIn(Edit* edit)
{
    QTextDocument* document = edit->document();
    const auto apply = [edit](bool anywhere) {
        const QTextOption::WrapMode wrap = anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
        if (edit->wordWrapMode() != wrap)
            edit->setWordWrapMode(wrap);
    };
    apply(mark(document, 0, document->characterCount()));
    // Told of a change before the document lays it out. The paragraphs the change did not touch
    // keep their marks: while none of them held a long run, none does now.
    QObject::connect(document, &QTextDocument::contentsChange, edit, [edit, document, apply](int position, int, int added) {
        const bool changed = mark(document, position, position + added);
        apply(changed || (edit->wordWrapMode() == QTextOption::WrapAnywhere && anyMarked(document)));
    });
}

} // namespace

QList<Run> longRuns(QStringView text) { return runs(text, false); }

QTextOption::WrapMode mode(QStringView text)
{
    return runs(text, true).isEmpty() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WrapAnywhere;
}

double layOut(QTextLayout& layout, double width)
{
    const QList<Run> found = longRuns(layout.text());
    QTextOption option = layout.textOption();
    // The layout takes its wrap mode afresh for each line it makes.
    const auto wrap = [&](QTextOption::WrapMode mode) {
        if (option.wrapMode() != mode) {
            option.setWrapMode(mode);
            layout.setTextOption(option);
        }
    };
    qsizetype next = 0;
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        const qsizetype start = line.textStart();
        while (next < found.size() && found[next].end <= start)
            ++next;
        const bool inRun = next < found.size() && found[next].start <= start;
        wrap(inRun ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
        line.setLineWidth(std::max(width, 0.0));
        if (inRun && line.textStart() + line.textLength() > found[next].end) {
            // The line reaches past the run: the words after it break between words.
            wrap(QTextOption::WrapAtWordBoundaryOrAnywhere);
            line.setLineWidth(std::max(width, 0.0));
        }
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

void follow(QTextEdit* edit) { followIn(edit); }

void follow(QPlainTextEdit* edit) { followIn(edit); }

qsizetype scannedCharacters() { return scanned.load(std::memory_order_relaxed); }

} // namespace ovrin::TextWrap
