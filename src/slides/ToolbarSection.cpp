/*
 * Lays out an optional title and a list of controls in one row and paints a capsule behind them.
 * The constructor fills the row once; row() lets callers reach it afterwards.
 */
#include "slides/ToolbarSection.h"

#include "platform/NamedColors.h"
#include "ui/ContinuousCorners.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace ovrin {

ToolbarSection::ToolbarSection(const QString& title, const QList<QWidget*>& content, int itemsPadding, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("toolbarSection"));
    setFixedHeight(sectionHeight);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(itemsPadding, itemsPadding, itemsPadding, itemsPadding);
    m_row->setSpacing(spacing);
    // The layout holds the section at its size hint, so the section widens or narrows when a
    // control changes size. With a padding of 4, controls 34 high give 4 + 34 + 4 = 42.
    m_row->setSizeConstraint(QLayout::SetFixedSize);
    if (!title.isEmpty()) {
        auto* label = new QLabel(title, this);
        label->setObjectName(QStringLiteral("toolbarSectionTitle"));
        QFont font = label->font();
        font.setPixelSize(titleFontSize);
        font.setWeight(QFont::Medium);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, NamedColors::gray());
        label->setPalette(palette);
        // This adds to the row's margin: with a padding of 4 the title starts 8 from the edge.
        label->setContentsMargins(itemsPadding, 0, 0, 0);
        m_row->addWidget(label, 0, Qt::AlignVCenter);
    }
    // Adding a widget to the row makes the section its parent, and so its owner.
    for (QWidget* widget : content)
        m_row->addWidget(widget, 0, Qt::AlignVCenter);
}

QLabel* ToolbarSection::editorLabel(int itemsPadding)
{
    // The label is made without a parent, so the caller owns it until a layout or parent takes it.
    auto* editor = new QLabel(tr("Editor"));
    editor->setObjectName(QStringLiteral("editorLabel"));
    QFont font = editor->font();
    font.setPixelSize(editorLabelFontSize);
    font.setWeight(QFont::Medium);
    editor->setFont(font);
    QPalette palette = editor->palette();
    palette.setColor(QPalette::WindowText, NamedColors::simpleForeground());
    editor->setPalette(palette);
    editor->setContentsMargins(2 * itemsPadding, 0, 0, 0);
    return editor;
}

void ToolbarSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(NamedColors::simpleBackground());
    painter.drawPath(ContinuousCorners::capsule(rect()));
}

} // namespace ovrin
