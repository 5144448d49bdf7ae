/*
 * Builds the library page of a single category, once, in the constructor. The static functions map
 * a category to its texts and split its kinds into two groups; the constructor turns those groups
 * into one keyed list of headers and cards. Leaving the page, by button or by Escape, runs the
 * click of the back button, which calls the owner's callback with no category. Without a category
 * the page is a single message, and the back button and the list stay null, so the other methods
 * test for that.
 */
#include "panels/StoryBlocksCategoryView.h"

#include "arc/StoryColors.h"
#include "panels/FavoritesManager.h"
#include "panels/StoryBlockCardView.h"
#include "platform/Icons.h"
#include "ui/ButtonStyles.h"
#include "ui/KeyedWidgetList.h"
#include "ui/SoftScrollView.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace ovrin {

namespace {

// Makes a text label for the page. An invalid colour means the inherited text colour is kept. The
// size is cut to whole pixels, so 14.9 would give 14.
QLabel* label(const QString& text, double size, QFont::Weight weight, const QColor& colour, QWidget* parent)
{
    auto* made = new QLabel(text, parent);
    QFont font = made->font();
    font.setPixelSize(int(size));
    font.setWeight(weight);
    made->setFont(font);
    if (colour.isValid())
        made->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
    // The titles lie on top of the back button, and this lets clicks on them reach it.
    made->setAttribute(Qt::WA_TransparentForMouseEvents);
    return made;
}

} // namespace

// The category rows of the library list use this text too, so a change here shows in both places.
// A value outside the cases gives a null string.
QString StoryBlocksCategoryView::title(StoryBlockCategory category)
{
    switch (category.value()) {
    case StoryBlockCategory::hook: return QStringLiteral("Hook Blocks");
    case StoryBlockCategory::stakes: return QStringLiteral("Stakes Blocks");
    case StoryBlockCategory::core: return QStringLiteral("Core Blocks");
    case StoryBlockCategory::turn: return QStringLiteral("Turn Blocks");
    case StoryBlockCategory::audience: return QStringLiteral("Audience Blocks");
    case StoryBlockCategory::close: return QStringLiteral("Close Blocks");
    case StoryBlockCategory::other: return QStringLiteral("Other Blocks");
    }
    return QString();
}

QString StoryBlocksCategoryView::subtitle(StoryBlockCategory category)
{
    switch (category.value()) {
    case StoryBlockCategory::hook: return QStringLiteral("Attention & Orientation");
    case StoryBlockCategory::stakes: return QStringLiteral("Problem & Urgency");
    case StoryBlockCategory::core: return QStringLiteral("Proof & Substance");
    case StoryBlockCategory::turn: return QStringLiteral("Shift & Reframe");
    case StoryBlockCategory::audience: return QStringLiteral("Identity & Ownership");
    case StoryBlockCategory::close: return QStringLiteral("Resolution & Movement");
    case StoryBlockCategory::other: return QStringLiteral("Everything Else");
    }
    return QString();
}

// A kind that is not listed here counts as "Primary", so a newly added kind lands in that group
// until it gets a case.
bool StoryBlocksCategoryView::isFlex(PredefinedBlockType kind)
{
    using K = PredefinedBlockType;
    switch (kind.value()) {
    case K::shockStat:
    case K::quietBeat:
    case K::timePressure:
    case K::moralCost:
    case K::caseStudy:
    case K::failureLesson:
    case K::framingMetaphor:
    case K::unexpectedAlly:
    case K::comicBeat:
    case K::joinIn:
    case K::pulseCheck:
    case K::finalLine:
    case K::openLoop:
    case K::callBack:
        return true;
    default:
        return false;
    }
}

// Filters the full list of kinds without sorting it, which is what keeps declaration order. The
// calls with false and true never share a kind and together cover the category.
QList<PredefinedBlockType> StoryBlocksCategoryView::kinds(StoryBlockCategory category, bool flex)
{
    QList<PredefinedBlockType> result;
    for (const PredefinedBlockType kind : PredefinedBlockType::allCases())
        if (kind.category() == category && isFlex(kind) == flex)
            result.append(kind);
    return result;
}

StoryBlocksCategoryView::StoryBlocksCategoryView(std::optional<StoryBlockCategory> selectedCategory, PresentationViewModel& viewModel,
                                                 FavoritesManager& favorites, SetCategory setSelectedCategory, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("storyBlocksCategory"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // The early return leaves m_back and m_list null; anything that uses them has to allow for
    // this page.
    if (!selectedCategory) {
        layout->addWidget(label(QStringLiteral("No category to show"), 14, QFont::Normal, QColor(), this), 0, Qt::AlignCenter);
        return;
    }
    const StoryBlockCategory category = *selectedCategory;

    auto* back = new QPushButton(this);
    back->setObjectName(QStringLiteral("categoryBack"));
    back->setAccessibleName(QStringLiteral("Back"));
    // Plain: no bezel, and the window's ring round it when the keys are on it.
    ButtonStyles::apply(back, ButtonStyles::Kind::plain);
    back->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(back);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* chevron = new QLabel(back);
    chevron->setPixmap(Icons::pixmap(QStringLiteral("chevron.left"), 18, StoryColors::categoryColor(category), Icons::Weight::bold));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(label(title(category), 18, QFont::DemiBold, QColor(), back));
    titles->addWidget(label(subtitle(category), 14, QFont::Normal, QColor(Qt::gray), back));
    row->addLayout(titles);
    row->addStretch(1);
    // A push button takes its size hint from its own text and icon, not from a layout placed
    // inside it. Without this minimum the two lines of titles could be cut off.
    back->setMinimumHeight(row->sizeHint().height());
    m_back = back;
    // The callback is copied into the connection, so it outlives the constructor's argument. An
    // empty optional tells the owner that no category is selected.
    connect(back, &QPushButton::clicked, this, [setSelectedCategory] { setSelectedCategory(std::nullopt); });
    layout->addWidget(back);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 16);
    m_list = new KeyedWidgetList(12, content);
    column->addWidget(m_list);
    column->addStretch(1);
    auto* scroll = new SoftScrollView(content, this);
    SoftScrollView::applyLook(scroll, {});
    layout->addWidget(scroll, 1);

    // Group headers and cards in one keyed list; a header's key is its group's name.
    QList<QUuid> ids;
    // Together with headerOf this tells the factory below what an id stands for: an id is entered
    // in one of the two maps as it joins the list.
    QHash<QUuid, std::optional<PredefinedBlockType>> cardOf;
    QHash<QUuid, QString> headerOf;
    // False comes first, which puts "Primary" above "Flex". A group without kinds is skipped
    // whole, so no header stands over nothing.
    for (const bool flex : {false, true}) {
        const QList<PredefinedBlockType> group = kinds(category, flex);
        if (group.isEmpty())
            continue;
        const QString name = flex ? QStringLiteral("Flex") : QStringLiteral("Primary");
        // A version 5 UUID is computed from the name, so the same name gives the same key each
        // time, unlike a random one.
        const QUuid headerId = QUuid::createUuidV5(QUuid(), name);
        ids.append(headerId);
        headerOf.insert(headerId, name);
        for (const PredefinedBlockType kind : group) {
            ids.append(LibraryCard::keyOf(kind));
            cardOf.insert(LibraryCard::keyOf(kind), kind);
        }
    }
    // The maps are captured by copy and so do not depend on the constructor's locals. The view
    // model and the favourites are captured by reference and must outlive the list's use of the
    // factory.
    m_list->update(
        ids,
        [headerOf, cardOf, &viewModel, &favorites](const QUuid& id) -> QWidget* {
            if (headerOf.contains(id)) {
                QLabel* header = label(headerOf.value(id), 14, QFont::DemiBold, QColor(Qt::gray), nullptr);
                header->setObjectName(QStringLiteral("groupHeader"));
                header->setContentsMargins(0, 4, 0, 4);
                return header;
            }
            // The dereference relies on the id being one of those passed above: an id that is not
            // a header was entered in cardOf.
            return new StoryBlockCardView(LibraryCard::libraryBlock(*cardOf.value(id)), viewModel, favorites);
        },
        [](QWidget*, const QUuid&) {});
}

// Key events that a focused child does not accept travel up to this widget. Escape without
// modifiers then clicks the back button, so both ways out share one path; other keys, and Escape
// on a page without a category, go to the base class.
void StoryBlocksCategoryView::keyPressEvent(QKeyEvent* event)
{
    if (m_back && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_back->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Follows the order of the list's ids, so headers and cards come mixed as they are shown. The
// result is empty on a page without a category.
QList<QWidget*> StoryBlocksCategoryView::items() const
{
    QList<QWidget*> result;
    if (m_list)
        for (const QUuid& id : m_list->ids())
            result.append(m_list->widget(id));
    return result;
}

// The cast gives null where the list has no card widget for the kind, so callers must check the
// result.
StoryBlockCardView* StoryBlocksCategoryView::card(PredefinedBlockType kind) const
{
    return m_list ? qobject_cast<StoryBlockCardView*>(m_list->widget(LibraryCard::keyOf(kind))) : nullptr;
}

} // namespace ovrin
