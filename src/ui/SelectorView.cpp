#include "ui/SelectorView.h"

#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/AppStyle.h"
#include "ui/ButtonStyles.h"
#include "ui/ContinuousCorners.h"
#include "ui/FocusIndicator.h"
#include "ui/Popover.h"
#include "ui/ShownAsIs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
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
        setMinimumSize(std::max(textMetrics.horizontalAdvance(text), descriptionMetrics.horizontalAdvance(description)) + inset + 14,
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
        const QRect area = rect().adjusted(inset, vertical, -14, -vertical);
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

    // Where the menu starts the text of its plain items (after the check and icon column).
    static constexpr int inset = 28;
    static constexpr int vertical = 4;
    QWidgetAction* m_action;
    QMenu* m_menu;
    QString m_text;
    QString m_description;
};

// The menu button: a bordered bezel with the title centred and a chevron at its end. It opens
// its menu with popup(), not with the blocking exec() a tool button's own menu uses.
class MenuButton : public QToolButton {
public:
    explicit MenuButton(QWidget* parent) : QToolButton(parent)
    {
        // The bezel draws the keyboard focus ring, as a bordered button's does.
        AppStyle::setDrawsOwnFocus(this, true);
    }

    QSize sizeHint() const override { return {SelectorView::menuWidth, ButtonStyles::height(ButtonStyles::Size::regular)}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOptionButton bezel;
        bezel.initFrom(this);
        if (isDown())
            bezel.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &bezel, &painter, this);
        const QRect area = rect().adjusted(textInset, 0, -chevronRoom, 0);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(area, Qt::AlignCenter | Qt::TextShowMnemonic, text());
        const double ratio = devicePixelRatioF();
        const QRectF chevron(width() - chevronRoom + (chevronRoom - chevronSize) / 2.0 - 2, (height() - chevronSize) / 2.0, chevronSize, chevronSize);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(chevron, Icons::image(QStringLiteral("chevron.down"), qRound(chevronSize * ratio), NamedColors::secondaryLabel(),
                                                Icons::Weight::bold));
    }

public:
    static constexpr int textInset = 8;
    static constexpr int chevronRoom = 22;
    static constexpr int chevronSize = 10;
};

} // namespace

SelectorView::SelectorView(const QString& selectionTitle, const QString& defaultTitle, std::optional<QString> selectedValue,
                           const QList<SelectorOption>& options, QWidget* parent)
    : QWidget(parent)
    , m_selectionTitle(selectionTitle)
    , m_defaultTitle(defaultTitle)
    , m_selectedValue(std::move(selectedValue))
    , m_options(options)
    , m_button(new MenuButton(this))
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("selectorView"));
    // Shown as given, not translated.
    auto* label = new QLabel(selectionTitle, this);
    label->setObjectName(QStringLiteral("selectorTitle"));
    m_button->setObjectName(QStringLiteral("selectorMenuButton"));
    m_button->setAccessibleName(selectionTitle);
    m_button->setFixedWidth(menuWidth);
    m_button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_menu->setObjectName(QStringLiteral("selectorMenu"));
    m_menu->setMinimumWidth(menuWidth);
    // The press that closes the menu on the button does not open it again.
    m_menu->setAttribute(Qt::WA_NoMouseReplay);
    connect(m_button, &QToolButton::pressed, this, [this] {
        m_button->setDown(false);
        // Below the button, its left edge at the button's, kept inside the screen as a popover is.
        m_menu->ensurePolished();
        const QRect anchor(m_button->mapToGlobal(QPoint(0, 0)), m_button->size());
        m_menu->popup(Popover::besideAnchor(anchor, m_menu->sizeHint(), anchor.left(), 2, Popover::roomOnScreen(m_button)));
        // It opens on the current value, lit, as a combo box does; with none, opened by the keys,
        // its first item has them, as a popover's first choice does.
        if (QAction* current = currentAction())
            m_menu->setActiveAction(current);
        else if (FocusIndicator::keysUsedLast() && !m_menu->actions().isEmpty())
            m_menu->setActiveAction(m_menu->actions().constFirst());
    });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(label);
    layout->addStretch(1);
    layout->addWidget(m_button);
    refreshTitle();
    rebuildMenu();
}

QString SelectorView::menuTitle() const { return m_selectedValue.value_or(m_defaultTitle); }

QAction* SelectorView::currentAction() const
{
    if (!m_selectedValue)
        return nullptr;
    const QList<QAction*> actions = m_menu->actions();
    for (qsizetype i = 0; i < actions.size() && i < m_options.size(); ++i)
        if (m_options[i].text == *m_selectedValue)
            return actions[i];
    return nullptr;
}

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
    const int room = menuWidth - MenuButton::textInset - MenuButton::chevronRoom - 4;
    m_button->setText(shownAsIs(m_button->fontMetrics().elidedText(title, Qt::ElideRight, room)));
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
            action = m_menu->addAction(shownAsIs(option.text));
        }
        action->setObjectName(QStringLiteral("selectorOption"));
        action->setData(option.id);
        connect(action, &QAction::triggered, this, [this, option] { choose(option); });
    }
}

} // namespace ovrin
