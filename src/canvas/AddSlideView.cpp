/*
 * Builds a panel of template slides to choose from, one captioned row for each template with two
 * clickable drawings of it. The constructor fills two slide lists from makeTemplates and joins
 * them with captions() by index, so all three must keep the same length and order. Each thumbnail
 * paints from its own copies of the slide and the theme. A click runs through the row's callback,
 * where pick makes a copy with new ids, to the panel's callback and on to m_addFunction.
 */
#include "canvas/AddSlideView.h"

#include "render/SlideRenderView.h"
#include "theme/SystemFont.h"
#include "ui/ContinuousCorners.h"
#include "ui/FocusRing.h"
#include "ui/SoftScrollView.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ovrin {

namespace {

// Every call makes a new id, so the same text in the two template lists belongs to different
// blocks.
TextBlock textBlock(BlockType type, ContentAlignment alignment, const QString& content)
{
    return TextBlock{QUuid::createUuid(), type, alignment, content, std::nullopt};
}

ImageBlock rocket(double height)
{
    return ImageBlock{QUuid::createUuid(), ContentAlignment::center, QStringLiteral("rocket"), height, 0};
}

// A template drawn in the theme, 16:9 at the width it is given, with rounded corners; a
// click, or Return or Space while it has the keys, picks it. It is named after its row and the
// colour scheme it is drawn in.
class TemplateThumbnail : public QAbstractButton, public FocusRing::Shaped {
public:
    TemplateThumbnail(const Slide& slide, const Theme& theme, const QString& caption, std::function<void()> onPick,
                      QWidget* parent)
        : QAbstractButton(parent), m_slide(slide), m_theme(theme)
    {
        setObjectName(QStringLiteral("templateThumbnail"));
        // The name follows the slide's own flag, not its place in the row: the first Story Slide
        // thumbnail already uses the alternate scheme. The strings go through AddSlideView::tr
        // because this class has no Q_OBJECT and so no translation context of its own.
        setAccessibleName(slide.usesAltScheme ? AddSlideView::tr("%1, alternate colours").arg(caption)
                                              : AddSlideView::tr("%1, main colours").arg(caption));
        setAccessibleDescription(AddSlideView::tr("Slide template"));
        setCursor(Qt::PointingHandCursor);
        // The layout may stretch the width, while the height is taken from heightForWidth.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        connect(this, &QAbstractButton::clicked, this, [onPick = std::move(onPick)] {
            if (onPick)
                onPick();
        });
    }

    const Slide& slide() const { return m_slide; }
    const Theme& theme() const { return m_theme; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(std::round(width * 9.0 / 16.0)); }
    // At the panel's minimum width of 400, side margins of 24 and the gap of 10 leave 366, or 183
    // for each of the two; heightForWidth(183) rounds 102.94 to 103.
    QSize sizeHint() const override { return {183, 103}; }
    FocusRing::Outline focusRingOutline() const override { return {QRectF(rect()), AddSlideView::thumbnailRadius}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area(rect());
        // The clip has to be set before the slide is painted, since the renderer is given the
        // plain rectangle.
        painter.setClipPath(ContinuousCorners::roundedRect(area, AddSlideView::thumbnailRadius));
        SlideRenderView::paint(painter, area, m_slide, m_theme);
    }

private:
    Slide m_slide;
    Theme m_theme;
};

QWidget* templateRow(const QString& title, const Slide& slide, const Slide& altSlide, const Theme& theme,
                     const std::function<void(Slide)>& addFunction)
{
    // Has no parent yet; the list layout that the constructor adds it to takes it over.
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("slideTemplateCategory"));
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(6);
    auto* caption = new QLabel(title);
    caption->setObjectName(QStringLiteral("templateCaption"));
    caption->setFont(SystemFont::font(14, QFont::DemiBold));
    caption->setContentsMargins(4, 0, 4, 0);
    column->addWidget(caption);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(10);
    // The list and its slides live only as long as the loop, so the lambda captures copies of both
    // the slide and the callback. pick runs at the click, not here, so two clicks on one thumbnail
    // give two slides with different ids.
    for (const Slide& shown : {slide, altSlide})
        pair->addWidget(
            new TemplateThumbnail(shown, theme, title, [addFunction, shown] { addFunction(AddSlideView::pick(shown)); }, row));
    column->addLayout(pair);
    return row;
}

} // namespace

AddSlideView::AddSlideView(Theme theme, std::function<void(Slide)> addFunction, QWidget* parent)
    : QWidget(parent)
    , m_theme(std::move(theme))
    , m_addFunction(std::move(addFunction))
    , m_templateSlides(makeTemplates(false))
    , m_templateAltSlides(makeTemplates(true))
{
    setObjectName(QStringLiteral("addSlideView"));
    setMinimumWidth(minimumWidth);
    setMaximumHeight(maximumHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(0);
    auto* heading = new QLabel(tr("Add Slide"));
    heading->setObjectName(QStringLiteral("addSlideHeading"));
    heading->setFont(SystemFont::font(18, QFont::Bold));
    heading->setContentsMargins(4, 16, 4, 0);
    layout->addWidget(heading);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("addSlideScrollArea"));
    SoftScrollView::applyLook(scroll, {.transparent = true});
    auto* rows = new QWidget;
    rows->setAutoFillBackground(false);
    auto* list = new QVBoxLayout(rows);
    list->setContentsMargins(0, 0, 0, 12);
    list->setSpacing(8);
    const QStringList titles = captions();
    // The captions set the number of rows, and both slide lists must have an entry at every index.
    // The callback may hold `this` because the thumbnails are descendants of the panel.
    for (int i = 0; i < titles.size(); ++i)
        list->addWidget(templateRow(titles[i], m_templateSlides[i], m_templateAltSlides[i], m_theme,
                                    [this](Slide slide) { m_addFunction(std::move(slide)); }));
    list->addStretch(1);
    // Called once the rows have their layout, as QScrollArea requires; the scroll area then owns
    // the rows.
    scroll->setWidget(rows);
    layout->addSpacing(12);
    layout->addWidget(scroll, 1);
}

QStringList AddSlideView::captions()
{
    return {QStringLiteral("Title Slide"), QStringLiteral("Story Slide"), QStringLiteral("Statement Slide"),
            QStringLiteral("Explain Slide"), QStringLiteral("Visual Slide")};
}

QList<Slide> AddSlideView::makeTemplates(bool inverted)
{
    using A = ContentAlignment;
    // The scheme flag is an exclusive or: Story Slide passes true, which gives the alternate
    // scheme when `inverted` is false and the main one when it is true.
    auto slide = [inverted](QList<ContentBlock> blocks, ContentArrangement arrangement, bool alternative) {
        return Slide(QUuid::createUuid(), std::move(blocks), arrangement, std::nullopt, alternative != inverted);
    };
    // The order here must match captions().
    return {
        slide({textBlock(BlockType::h1, A::center, QStringLiteral("Say the thing that matters.")),
               textBlock(BlockType::body, A::center, QStringLiteral("This moment begins with you."))},
              ContentArrangement::center, false),
        slide({textBlock(BlockType::h2, A::leading, QStringLiteral("Everything starts here.")),
               textBlock(BlockType::body, A::leading,
                    QStringLiteral("On an empty page waiting for your ideas. Fill it with greatness.")),
               rocket(480)},
              ContentArrangement::top, true),
        slide({textBlock(BlockType::h2, A::center, QStringLiteral("One idea can tilt the room.")),
               textBlock(BlockType::quote, A::center, QStringLiteral("Let this be that idea."))},
              ContentArrangement::center, false),
        // "/n" is two characters of the text, not a line break.
        slide({textBlock(BlockType::h2, A::leading, QStringLiteral("Break it down")),
               textBlock(BlockType::body, A::leading,
                    QStringLiteral("- Show them the path; /n - Keep it simple; - Leave the room for meaning."))},
              ContentArrangement::top, true),
        slide({rocket(640), textBlock(BlockType::body, A::center, QStringLiteral("Let the moment speak."))},
              ContentArrangement::center, false),
    };
}

Slide AddSlideView::pick(const Slide& templateSlide)
{
    // Changing the blocks of this copy leaves the template's own ids as they were. A new kind of
    // block needs its own branch below, or it would keep the template's id.
    QList<ContentBlock> blocks = templateSlide.blocks;
    for (ContentBlock& block : blocks) {
        if (TextBlock* t = block.textBlock())
            t->id = QUuid::createUuid();
        else if (ImageBlock* i = block.imageBlock())
            i->id = QUuid::createUuid();
        else if (TableBlock* table = block.tableBlock())
            table->id = QUuid::createUuid();
    }
    // The scheme flag is carried over, so the new slide has the colours of the thumbnail that was
    // clicked.
    return Slide(QUuid::createUuid(), std::move(blocks), templateSlide.contentArrangement, std::nullopt,
                 templateSlide.usesAltScheme);
}

} // namespace ovrin
