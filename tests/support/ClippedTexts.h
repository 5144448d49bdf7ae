#pragma once

#include <QAbstractButton>
#include <QBoxLayout>
#include <QScrollArea>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace ovrin::test {

// The texts under `root` that a user cannot read whole, each described in a line: a label
// lower than its text's lines (a wrapped label below its height for its width, a single line
// below its font's height with the descent), a single-line label or a button narrower than
// its text, and a label or button cut by a widget around it (leaving its card). Content
// inside a scroll area counts as cut only sideways, and not in a row that scrolls sideways.
inline QStringList clippedTexts(QWidget* root)
{
    QStringList found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(root) || widget->size().isEmpty())
            continue;
        auto* label = qobject_cast<QLabel*>(widget);
        auto* button = qobject_cast<QAbstractButton*>(widget);
        const QString text = label ? label->text() : button ? button->text() : QString();
        if (text.isEmpty())
            continue;
        QStringList faults;
        if (label && label->wordWrap()) {
            if (label->height() < label->heightForWidth(label->width()))
                faults << QStringLiteral("%1 high, its lines need %2").arg(label->height()).arg(label->heightForWidth(label->width()));
        } else if (label) {
            const QSize needed = label->sizeHint();
            if (label->width() < needed.width())
                faults << QStringLiteral("%1 wide, its text needs %2").arg(label->width()).arg(needed.width());
            if (label->height() < needed.height())
                faults << QStringLiteral("%1 high, its line needs %2").arg(label->height()).arg(needed.height());
        } else if (qobject_cast<const QAbstractButton*>(widget) && widget->metaObject()->className() == QByteArray("QPushButton")) {
            QString shown = text;
            shown.replace(QStringLiteral("&&"), QChar(1)).remove(u'&').replace(QChar(1), u'&');
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            if (button->width() < button->fontMetrics().horizontalAdvance(shown) + icon)
                faults << QStringLiteral("%1 wide, its text needs %2").arg(button->width()).arg(button->fontMetrics().horizontalAdvance(shown) + icon);
        }
        // Cut by what holds it: every ancestor up to the root, or the viewport of a scroll area.
        QRect shown(QPoint(0, 0), widget->size());
        for (QWidget* child = widget; child != root && child->parentWidget(); child = child->parentWidget()) {
            QWidget* parent = child->parentWidget();
            shown.translate(child->pos());
            auto* area = qobject_cast<QScrollArea*>(parent->parentWidget());
            const bool viewport = area && area->viewport() == parent;
            // A row that scrolls sideways (a toolbar, a strip of cards) holds what it cannot show.
            const bool sideways = viewport && (!area->widgetResizable() || qobject_cast<QHBoxLayout*>(child->layout()));
            const QRect room = sideways ? shown : viewport ? QRect(0, shown.top(), parent->width(), shown.height()) : parent->rect();
            if (!room.contains(shown)) {
                faults << QStringLiteral("cut by %1 %2").arg(QString::fromLatin1(parent->metaObject()->className()), parent->objectName());
                break;
            }
            if (viewport)
                break;
        }
        if (!faults.isEmpty())
            found << QStringLiteral("%1 %2 \"%3\": %4")
                         .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text.left(40),
                              faults.join(QStringLiteral(", ")));
    }
    return found;
}

// For EXPECT_TRUE: success when every text under `root` is whole, else the cut ones listed.
inline ::testing::AssertionResult textsWhole(QWidget* root)
{
    const QStringList cut = clippedTexts(root);
    if (cut.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "texts cut:\n" << cut.join(QLatin1Char('\n')).toStdString();
}

// For EXPECT_TRUE: success when the widget is shown and lies whole inside every widget around
// it up to its window (a scroll area's viewport included), as it is scrolled now.
inline ::testing::AssertionResult wholeInView(QWidget* widget)
{
    if (!widget->isVisible())
        return ::testing::AssertionFailure() << widget->objectName().toStdString() << " is hidden";
    QRect shown(QPoint(0, 0), widget->size());
    for (QWidget* child = widget; !child->isWindow(); child = child->parentWidget()) {
        shown.translate(child->pos());
        QWidget* parent = child->parentWidget();
        if (!parent->rect().contains(shown))
            return ::testing::AssertionFailure()
                   << widget->objectName().toStdString() << " at " << shown.y() << ".." << shown.bottom() << " is cut by "
                   << parent->metaObject()->className() << " " << parent->objectName().toStdString() << " of height "
                   << parent->height();
    }
    return ::testing::AssertionSuccess();
}

} // namespace ovrin::test
