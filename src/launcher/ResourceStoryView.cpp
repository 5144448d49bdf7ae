/*
 * Shows a story as a scrolling column of labels under a fixed toolbar. The tinted backdrop is
 * painted on the reader itself, so the scroll area and its column are kept transparent to let it
 * through. Closing is left to the m_dismiss callback. The build button runs buildOnStory(), which
 * gets its address from storyAddress() and stops when that is empty.
 */
#include "launcher/ResourceStoryView.h"

#include "launcher/StoryHeaderImage.h"
#include "platform/ErrorBoundary.h"
#include "platform/Icons.h"
#include "platform/MakerLinks.h"
#include "platform/NamedColors.h"
#include "platform/UrlOpener.h"
#include "theme/SystemFont.h"
#include "ui/ButtonStyles.h"
#include "ui/SoftScrollView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace ovrin {

namespace {

// The label starts without a parent and gets one from the layout it is added to. Plain text format
// shows markup characters in a story as they stand.
QLabel* textLabel(const QString& text, double size, int weight, const QColor& colour, const QString& name)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(SystemFont::font(size, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

ResourceStoryView::ResourceStoryView(ResourceStory story, bool isSheet, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), m_story(std::move(story)), m_isSheet(isSheet), m_dismiss(std::move(dismiss))
{
    setObjectName(QStringLiteral("resourceStoryView"));
    m_close = new QPushButton(Icons::symbol(QStringLiteral("xmark")), tr("Close"), this);
    m_close->setObjectName(QStringLiteral("storyCloseButton"));
    ButtonStyles::apply(m_close, ButtonStyles::Kind::glass);
    m_build = new QPushButton(Icons::symbol(QStringLiteral("arrow.up.right")), tr("Build on Story"), this);
    m_build->setObjectName(QStringLiteral("buildOnStoryButton"));
    ButtonStyles::apply(m_build, ButtonStyles::Kind::glassProminent, ButtonStyles::Size::regular, m_story.tintColor);
    // In a dialog, Return presses this button unless another auto-default button has the focus.
    m_build->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so without a callback the button does
        // nothing.
        if (m_dismiss)
            m_dismiss();
    });
    connect(m_build, &QPushButton::clicked, this, &ResourceStoryView::buildOnStory);

    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(8, 0, 8, 12);
    columnLayout->setSpacing(4);
    columnLayout->addSpacing(m_isSheet ? 8 : 0);
    columnLayout->addWidget(new StoryHeaderImage(m_story.headerImageName, StoryHeaderImage::Corners::all));
    const auto indented = [](QLabel* label, int below) {
        label->setContentsMargins(4, 0, 4, below);
        return label;
    };
    columnLayout->addWidget(indented(
        textLabel(m_story.title, 22, QFont::Bold, NamedColors::label(), QStringLiteral("storyTitle")), 0));
    columnLayout->addWidget(indented(
        textLabel(m_story.subtitle, 16, QFont::Normal, NamedColors::gray(), QStringLiteral("storySubtitle")), 12));
    columnLayout->addWidget(indented(
        textLabel(m_story.text, 15, QFont::Normal, NamedColors::gray(), QStringLiteral("storyText")), 12));
    // Spare height goes to this stretch and not between the labels.
    columnLayout->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("storyScroll"));
    SoftScrollView::applyLook(scroll, {.transparent = true});
    scroll->setWidget(column);
    // QScrollArea::setWidget() switches the widget's background fill on, so this has to come after
    // it. Set earlier, it would be undone and the column would cover the backdrop.
    column->setAutoFillBackground(false);

    // The story reads by the keys wherever they are in the reader (its buttons have them): the
    // arrows, Page Up and Page Down, Home and End scroll it, as a page of text does.
    QScrollBar* bar = scroll->verticalScrollBar();
    const std::pair<Qt::Key, QAbstractSlider::SliderAction> keys[] = {
        {Qt::Key_Up, QAbstractSlider::SliderSingleStepSub},   {Qt::Key_Down, QAbstractSlider::SliderSingleStepAdd},
        {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub}, {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd},
        {Qt::Key_Home, QAbstractSlider::SliderToMinimum},     {Qt::Key_End, QAbstractSlider::SliderToMaximum},
    };
    for (const auto& [key, action] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // The default context, the whole window, would also take these keys while the focus is
        // outside the reader.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // The scroll bar is the connection's context object, so the connection ends with it and
        // the captured pointer is not used afterwards. The init capture copies the action out of
        // the structured binding, which is gone after the loop.
        connect(shortcut, &QShortcut::activated, bar, [bar, action = action] { bar->triggerAction(action); });
    }

    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(12, 10, 12, 6);
    toolbar->setSpacing(8);
    toolbar->addStretch(1);
    toolbar->addWidget(m_close);
    toolbar->addWidget(m_build);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(toolbar);
    // The stretch factor gives the story all the height the toolbar leaves.
    layout->addWidget(scroll, 1);
}

QUrl ResourceStoryView::storyAddress(const QString& link)
{
    // Without an origin the text below would be a bare path, so the method ends with an empty
    // address first.
    const QUrl origin = MakerLinks::websiteOrigin();
    if (origin.isEmpty())
        return {};
    // The link is appended as it stands: "a-story" gives the origin followed by
    // "/inspiration/a-story". Strict parsing makes a malformed link, such as one with a space in
    // it, an invalid address where the tolerant mode would correct it.
    const QUrl address(origin.toString() + QStringLiteral("/inspiration/") + link, QUrl::StrictMode);
    // The link must not lead off the site (another host, scheme or user).
    if (!address.isValid() || address.scheme() != origin.scheme() || address.host() != origin.host()
        || address.port() != origin.port() || !address.userInfo().isEmpty())
        return {};
    return address;
}

void ResourceStoryView::buildOnStory()
{
    const QUrl address = storyAddress(m_story.link);
    if (address.isEmpty())
        return;
    // The address is captured by copy, as the local one is gone once this method returns.
    ErrorBoundary::spawn(this, QStringLiteral("Build on Story"), [this, address] { return UrlOpener::openOrTell(address, this); });
}

void ResourceStoryView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The opaque-looking base goes first because the gradient over it is translucent. The tint
    // starts at 80 percent opacity on the top edge and reaches full transparency at
    // backdropHeight, so row 50 has about 40 percent, and from row 100 down only the base colour
    // shows.
    painter.fillRect(rect(), NamedColors::windowBackground());
    QColor top = m_story.tintColor;
    top.setAlphaF(0.8f);
    QLinearGradient gradient(0, 0, 0, backdropHeight);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(QRect(0, 0, width(), backdropHeight), gradient);
}

} // namespace ovrin
