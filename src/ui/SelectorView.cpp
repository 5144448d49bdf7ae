#include "ui/SelectorView.h"

#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/ContinuousCorners.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWidgetAction>

namespace ovrin {

namespace {

// A menu item of two lines: the option's text over its description. The menu draws no
// highlight behind item widgets, so the item draws the look's own.
class TwoLineItem : public QWidget {
public:
    TwoLineItem(QWidgetAction* action, QMenu* menu, const QString& text, const QString& description)
        : QWidget(menu), m_action(action), m_menu(menu), m_text(text), m_description(description)
    {
        setObjectName(QStringLiteral("selectorItem"));
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
        const QFontMetrics textMetrics(font());
        const QFontMetrics descriptionMetrics(descriptionFont());
        setMinimumSize(std::max(textMetrics.horizontalAdvance(text), descriptionMetrics.horizontalAdvance(description)) + 2 * inset,
                       textMetrics.height() + descriptionMetrics.height() + 2 * vertical + 1);
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
            if (event->type() == QEvent::HoverEnter)
                m_menu->setActiveAction(m_action);
            update();
        }
        return QWidget::event(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_menu->close();
            m_action->trigger();
        }
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool active = m_menu->activeAction() == m_action || underMouse();
        QColor text = NamedColors::label(), description = NamedColors::secondaryLabel();
        if (active) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(NamedColors::accentColor());
            painter.drawPath(ContinuousCorners::roundedRect(QRectF(rect()).adjusted(0, 1, 0, -1), 5));
            text = Qt::white;
            description = QColor(255, 255, 255, 200);
        }
        const QRect area = rect().adjusted(inset, vertical, -inset, -vertical);
        const int first = fontMetrics().height();
        painter.setPen(text);
        painter.drawText(QRect(area.left(), area.top(), area.width(), first), Qt::AlignLeft | Qt::AlignVCenter, m_text);
        painter.setFont(descriptionFont());
        painter.setPen(description);
        painter.drawText(QRect(area.left(), area.top() + first + 1, area.width(), area.height() - first - 1),
                         Qt::AlignLeft | Qt::AlignVCenter, m_description);
    }

private:
    QFont descriptionFont() const { return SystemFont::font(SystemFont::Style::subheadline); }

    static constexpr int inset = 14;
    static constexpr int vertical = 4;
    QWidgetAction* m_action;
    QMenu* m_menu;
    QString m_text;
    QString m_description;
};

} // namespace

SelectorView::SelectorView(const QString& selectionTitle, const QString& defaultTitle, std::optional<QString> selectedValue,
                           const QList<SelectorOption>& options, QWidget* parent)
    : QWidget(parent)
    , m_selectionTitle(selectionTitle)
    , m_defaultTitle(defaultTitle)
    , m_selectedValue(std::move(selectedValue))
    , m_options(options)
    , m_button(new QToolButton(this))
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("selectorView"));
    // Shown as given, not translated.
    auto* label = new QLabel(selectionTitle, this);
    label->setObjectName(QStringLiteral("selectorTitle"));
    m_button->setObjectName(QStringLiteral("selectorMenuButton"));
    m_button->setAccessibleName(selectionTitle);
    m_button->setFixedWidth(menuWidth);
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_button->setMenu(m_menu);
    m_menu->setObjectName(QStringLiteral("selectorMenu"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(label);
    layout->addStretch(1);
    layout->addWidget(m_button);
    refreshTitle();
    rebuildMenu();
}

QString SelectorView::menuTitle() const { return m_selectedValue.value_or(m_defaultTitle); }

void SelectorView::setSelectedValue(std::optional<QString> value)
{
    if (m_selectedValue == value)
        return;
    m_selectedValue = std::move(value);
    refreshTitle();
}

void SelectorView::setOptions(const QList<SelectorOption>& options)
{
    m_options = options;
    rebuildMenu();
}

void SelectorView::choose(const SelectorOption& option)
{
    setSelectedValue(option.text);
    Q_EMIT selectedValueChanged(option.text);
}

void SelectorView::refreshTitle()
{
    // Cut at the end when it is longer than the button.
    const QString title = menuTitle();
    const int room = menuWidth - 34;
    m_button->setText(m_button->fontMetrics().elidedText(title, Qt::ElideRight, room).replace(u'&', QStringLiteral("&&")));
    m_button->setToolTip(title);
}

void SelectorView::rebuildMenu()
{
    m_menu->clear();
    for (const SelectorOption& option : std::as_const(m_options)) {
        QAction* action = nullptr;
        if (option.description) {
            auto* twoLines = new QWidgetAction(m_menu);
            twoLines->setText(option.text);
            twoLines->setDefaultWidget(new TwoLineItem(twoLines, m_menu, option.text, *option.description));
            m_menu->addAction(twoLines);
            action = twoLines;
        } else {
            // An ampersand in the text is shown, not taken as a shortcut mark.
            action = m_menu->addAction(QString(option.text).replace(u'&', QStringLiteral("&&")));
        }
        action->setObjectName(QStringLiteral("selectorOption"));
        action->setData(option.id);
        connect(action, &QAction::triggered, this, [this, option] { choose(option); });
    }
}

} // namespace ovrin
