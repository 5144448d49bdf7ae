/*
 * Shows the feedback board one category at a time and opens an alert with the description of the
 * item picked. Two pieces of state drive it: m_category decides which items are listed, and
 * m_selected holds the pick. A click in the list and the end of the alert both pass through
 * setSelectedFeedbackItem, which brings the list, the colours and the alert into line. Where code
 * changes the list or the segments itself, it blocks their signals so that the change does not
 * come back as a user action. The New button is separate and only starts a mail.
 */
#include "preferences/FeedbackPreferencesView.h"

#include "platform/ErrorBoundary.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "platform/Prompter.h"
#include "preferences/FeedbackMail.h"
#include "preferences/SettingRow.h"
#include "theme/SystemFont.h"
#include "ui/ButtonStyles.h"
#include "ui/SegmentedControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovrin {

const QString FeedbackPreferencesView::newSubject = QStringLiteral("Feedback - macOS");
const QString FeedbackPreferencesView::newBody = QStringLiteral(
    "Please describe here the bug you encountered in detail and attach any screenshots/screen recording to help us trace it, "
    "or the feature/update you have in mind and we'll reach out if we need more details.");

namespace {

constexpr int symbolSize = 16;

// The segments in the order shown.
constexpr FeedbackType segmentTypes[] = {FeedbackType::features, FeedbackType::bugs};

// Builds the widget for one row. The symbol label gets no picture here, only the symbol's name as
// a property, because its colour depends on the current pick; applyStatusColours draws it later.
// The object names matter: statusSymbol and statusLabel find the labels by them.
QWidget* rowWidget(const FeedbackItem& item)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("feedbackRow"));
    auto* symbol = new QLabel;
    symbol->setObjectName(QStringLiteral("statusSymbol"));
    symbol->setProperty("symbolName", item.status.symbolName());
    auto* title = new QLabel(item.title);
    title->setFont(SystemFont::font(13, QFont::DemiBold));
    auto* author = new QLabel(QStringLiteral("by ") + item.author);
    author->setObjectName(QStringLiteral("feedbackAuthor"));
    QPalette secondary = author->palette();
    secondary.setColor(QPalette::WindowText, NamedColors::secondaryLabel());
    author->setPalette(secondary);
    auto* status = new QLabel(item.status.rawValue());
    status->setObjectName(QStringLiteral("statusLabel"));
    status->setFont(SystemFont::font(13, QFont::Medium));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(author);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 4, 2, 4);
    layout->addWidget(symbol);
    layout->addLayout(texts, 1);
    layout->addWidget(status);
    return row;
}

} // namespace

FeedbackPreferencesView::FeedbackPreferencesView(QWidget* parent)
    : QWidget(parent)
    , m_items(FeedbackItem::board())
{
    setObjectName(QStringLiteral("feedbackPreferences"));
    auto* heading = new QLabel(tr("Share Feedback"));
    heading->setFont(SystemFont::font(13, QFont::Medium));
    auto* explanation =
        new QLabel(tr("Help us make Ovrin better and more stable by reporting bugs and sending feature requests."));
    explanation->setFont(SystemFont::font(12));
    explanation->setWordWrap(true);
    m_new = new QPushButton(Icons::symbol(QStringLiteral("plus")), tr("New"));
    m_new->setObjectName(QStringLiteral("newFeedbackButton"));
    ButtonStyles::apply(m_new, ButtonStyles::Kind::borderedProminent, ButtonStyles::Size::regular, NamedColors::accentColor());
    connect(m_new, &QPushButton::clicked, this, &FeedbackPreferencesView::newFeedback);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(heading);
    texts->addWidget(explanation);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 2);
    header->addLayout(texts, 1);
    header->addWidget(m_new, 0, Qt::AlignVCenter);

    // The titles must stand in the order of segmentTypes, as setSelectedCategory also takes 0 for
    // features and 1 for bugs.
    m_segments = new SegmentedControl({tr("Features"), tr("Bugs")});
    m_segments->setObjectName(QStringLiteral("feedbackCategory"));
    m_segments->setAccessibleName(tr("Category"));
    m_segments->setSize(ButtonStyles::Size::large);
    // The index is clamped before the table is read, so an index of -1, meaning no segment, would
    // give features.
    connect(m_segments, &SegmentedControl::currentIndexChanged, this,
            [this](int index) { setSelectedCategory(segmentTypes[qBound(0, index, 1)]); });

    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("feedbackList"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAlternatingRowColors(true);
    m_list->setFrameShape(QFrame::NoFrame);
    // The selector names the list itself, so the border is not inherited by the widgets inside it.
    // It relies on the object name set above. HexArgb keeps the alpha of the separator colour.
    m_list->setStyleSheet(QStringLiteral("#feedbackList { border: 1px solid %1; }").arg(NamedColors::separator().name(QColor::HexArgb)));
    // A row number is also an index into listedItems, because fillList adds the rows in that
    // order. An empty selection gives -1 and so clears the pick.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = m_list->selectedItems();
        const QList<FeedbackItem> items = listedItems();
        const int row = chosen.isEmpty() ? -1 : m_list->row(chosen.first());
        setSelectedFeedbackItem(row >= 0 && row < items.size() ? std::optional<FeedbackItem>(items[row]) : std::nullopt);
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->addLayout(header);
    column->addWidget(SettingRow::divider());
    column->addSpacing(2);
    column->addWidget(m_segments);
    column->addSpacing(2);
    column->addWidget(m_list, 1);
    fillList();
}

// Filters by the current category and keeps the order of the board. The list rows, the selection
// handler and the search for a picked item all depend on this same order.
QList<FeedbackItem> FeedbackPreferencesView::listedItems() const
{
    QList<FeedbackItem> listed;
    for (const FeedbackItem& item : m_items) {
        if (item.type == m_category)
            listed.append(item);
    }
    return listed;
}

// Changes what is listed but leaves the pick alone; fillList selects its row again if the item
// belongs to the new category.
void FeedbackPreferencesView::setSelectedCategory(FeedbackType category)
{
    if (category == m_category)
        return;
    m_category = category;
    {
        // When the change comes from code and not from a click, this moves the control to match,
        // without its signal calling back into this method.
        const QSignalBlocker quiet(m_segments);
        m_segments->setCurrentIndex(category == FeedbackType::features ? 0 : 1);
    }
    fillList();
}

void FeedbackPreferencesView::fillList()
{
    // Clearing the list drops its selection. With signals on, that would reach the selection
    // handler and erase m_selected, which is needed below to select the row again.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    m_list->setAccessibleName(m_category == FeedbackType::features ? tr("Feature requests") : tr("Bug reports"));
    for (const FeedbackItem& item : listedItems()) {
        auto* entry = new QListWidgetItem(m_list);
        // The row is drawn by its widget: a screen reader reads what it shows from here.
        entry->setData(Qt::AccessibleTextRole,
                       tr("%1, by %2, %3").arg(item.title, item.author, item.status.rawValue()));
        entry->setData(Qt::AccessibleDescriptionRole, item.description);
        QWidget* row = rowWidget(item);
        // The entry has no text of its own, so the row's height has to come from the widget that
        // draws it.
        entry->setSizeHint(row->sizeHint());
        // The list takes ownership of the widget, so the clear() of the next refill also disposes
        // of the old rows.
        m_list->setItemWidget(entry, row);
        // Compares whole items, as ids repeat between the categories; with nothing picked the test
        // is false.
        if (m_selected == item)
            entry->setSelected(true);
    }
    // The new rows have no symbol picture until this runs.
    applyStatusColours();
}

// Gives null when the row has no widget; applyStatusColours skips such rows.
QLabel* FeedbackPreferencesView::statusSymbol(int row) const
{
    QWidget* widget = m_list->itemWidget(m_list->item(row));
    return widget ? widget->findChild<QLabel*>(QStringLiteral("statusSymbol")) : nullptr;
}

QLabel* FeedbackPreferencesView::statusLabel(int row) const
{
    QWidget* widget = m_list->itemWidget(m_list->item(row));
    return widget ? widget->findChild<QLabel*>(QStringLiteral("statusLabel")) : nullptr;
}

void FeedbackPreferencesView::applyStatusColours()
{
    // The accent while nothing is picked, the primary colour while an item (and its alert) is.
    const QColor colour = m_selected ? NamedColors::label() : NamedColors::accentColor();
    for (int row = 0; row < m_list->count(); ++row) {
        QLabel* symbol = statusSymbol(row);
        QLabel* label = statusLabel(row);
        if (!symbol || !label)
            continue;
        // The colour is painted into the pixmap, so each change of colour needs a new one. The
        // device pixel ratio keeps it sharp on high-density screens.
        symbol->setPixmap(Icons::pixmap(symbol->property("symbolName").toString(), symbolSize, colour, Icons::Weight::bold,
                                        devicePixelRatioF()));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
}

// Every change of the pick goes through here. An unchanged pick returns at once, so the alert is
// not opened twice for the same item.
void FeedbackPreferencesView::setSelectedFeedbackItem(const std::optional<FeedbackItem>& item)
{
    if (item == m_selected)
        return;
    // Read before m_selected is overwritten, since the steps at the end depend on the change:
    // nothing to an item opens the alert, an item to nothing marks it closed, and one item to
    // another does neither.
    const bool hadItem = m_selected.has_value();
    m_selected = item;
    {
        // The list's own signal would otherwise report this selection as a new pick.
        const QSignalBlocker quiet(m_list);
        const QList<FeedbackItem> items = listedItems();
        // An item outside the current category is not found and gives -1: no row is selected,
        // though m_selected still holds the item.
        const int row = item ? int(items.indexOf(*item)) : -1;
        if (row < 0)
            m_list->clearSelection();
        else
            m_list->item(row)->setSelected(true);
    }
    // Must follow the assignment of m_selected, which decides the colour.
    applyStatusColours();
    if (!hadItem && item) {
        setItemAlertPresented(true);
        showItemAlert();
    } else if (hadItem && !item) {
        setItemAlertPresented(false);
    }
}

void FeedbackPreferencesView::setItemAlertPresented(bool presented)
{
    if (presented == m_itemAlertPresented)
        return;
    m_itemAlertPresented = presented;
    Q_EMIT itemAlertPresentedChanged(presented);
}

void FeedbackPreferencesView::showItemAlert()
{
    Alert alert;
    alert.message = m_selected ? m_selected->title : QStringLiteral("Feedback Item");
    alert.informativeText = m_selected ? m_selected->description : QStringLiteral("Feedback Description");
    // Neither button records a vote: both only clear the pick.
    alert.buttons = {QStringLiteral("I want this too"), QStringLiteral("Close")};
    // An index into the buttons above: 1 is "Close".
    alert.cancelButton = 1;
    alert.window = this;
    // The view may be destroyed while the alert waits for an answer, so the coroutine holds a
    // guarded pointer and a copy of the alert.
    QPointer<FeedbackPreferencesView> self(this);
    ErrorBoundary::spawn(this, QStringLiteral("Feedback item"), [self, alert]() -> QCoro::Task<> {
        auto asking = Prompter::shared().ask(alert);
        co_await std::move(asking);
        // Clearing the pick through the setter also deselects the row, restores the accent colour
        // and resets the presented flag, so the same item can be picked again.
        if (self)
            self->setSelectedFeedbackItem(std::nullopt);
    });
}

void FeedbackPreferencesView::newFeedback()
{
    ErrorBoundary::spawn(this, QStringLiteral("New feedback"), [this]() -> QCoro::Task<> {
        // The mail starts with the fixed subject and the guiding text as its body; the view is
        // passed along as the widget a failure alert relates to.
        auto sending = FeedbackMail::send(FeedbackMail::url(newSubject, newBody), this);
        co_await std::move(sending);
    });
}

} // namespace ovrin
