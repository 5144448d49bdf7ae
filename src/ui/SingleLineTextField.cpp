#include "ui/SingleLineTextField.h"

#include "model/Presentation.h"
#include "platform/NamedColors.h"
#include "ui/AppStyle.h"
#include "ui/ContinuousCorners.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace ovrin {

SingleLineTextField::SingleLineTextField(const QString& text, const QString& placeholder,
                                         const QString& placeholderImageName, QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_placeholderImageName(placeholderImageName)
{
    setObjectName(QStringLiteral("singleLineTextField"));
    // A presentation's text whole (a line edit cuts at 32,767 characters), and no more.
    m_edit->setMaxLength(int(Presentation::maxTextLength));
    m_edit->setText(text);
    m_edit->setObjectName(QStringLiteral("singleLineTextFieldEdit"));
    m_edit->setFrame(false);
    // Shown as given, not translated.
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAccessibleName(placeholder);
    QPalette clear = m_edit->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(clear);
    m_edit->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(m_edit);
    setFocusProxy(m_edit);
    // Told as holding the keys with its field: a screen reader finds the field's name here too.
    setAccessibleName(placeholder);
    AppStyle::repaintOnFocusOf(m_edit, this);
    connect(m_edit, &QLineEdit::textEdited, this, &SingleLineTextField::textChanged);
}

QString SingleLineTextField::text() const { return m_edit->text(); }

void SingleLineTextField::setText(const QString& text)
{
    if (m_edit->text() != text)
        m_edit->setText(text);
}

QString SingleLineTextField::placeholder() const { return m_edit->placeholderText(); }

void SingleLineTextField::paintEvent(QPaintEvent*)
{
    // The thick material as a translucent fill with a hairline edge (no backdrop blur here).
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = NamedColors::simpleBackground();
    fill.setAlphaF(0.72);
    painter.setBrush(fill);
    painter.setPen(QPen(NamedColors::separator(), 1));
    painter.drawPath(ContinuousCorners::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius));
    if (m_edit->hasFocus())
        AppStyle::drawFieldFocus(&painter, QRectF(rect()), cornerRadius);
}

} // namespace ovrin
