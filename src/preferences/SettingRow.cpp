/*
 * Builds a settings row from nested layouts in which the texts stretch over the width that the
 * control leaves, and the labels and the control become children of the row.
 */
#include "preferences/SettingRow.h"

#include "theme/SystemFont.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ovrin {

SettingRow::SettingRow(const QString& title, const QString& explanation, QWidget* control, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title))
    , m_explanation(new QLabel(explanation))
{
    m_title->setFont(SystemFont::font(13, QFont::Medium));
    m_explanation->setFont(SystemFont::font(12));
    m_explanation->setWordWrap(true);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    texts->addWidget(m_title);
    texts->addWidget(m_explanation);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(texts, 1);
    // Replaces any width the caller gave the control, so that controls line up from row to row.
    control->setFixedWidth(controlWidth);
    row->addWidget(control, 0, Qt::AlignVCenter);
}

QWidget* SettingRow::divider(Qt::Orientation orientation)
{
    auto* line = new QFrame;
    line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain frame is drawn in its foreground colour, so this role colours the line from the
    // palette.
    line->setForegroundRole(QPalette::Mid);
    return line;
}

} // namespace ovrin
