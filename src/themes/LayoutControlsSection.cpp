/*
 * Offers the theme's margin and spacing presets in two menus and keeps both in step with the
 * model. Choosing an item sends the model a new theme with that one value replaced; button labels
 * and checkmarks are not touched there but follow in refresh(), on editableThemeChanged. A
 * checkmark icon is the sole record of which item is current: markMenu() sets it, and
 * markedAction() reads it when a menu opens.
 */
#include "themes/LayoutControlsSection.h"

#include "platform/Icons.h"
#include "theme/SystemFont.h"
#include "themes/PickerButton.h"
#include "themes/SectionCard.h"
#include "themes/ThemeDetailViewModel.h"
#include "themes/ThemeEdits.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovrin {

namespace {

// The item of a preset menu carrying the theme's value, marked by markMenu().
QAction* markedAction(const QMenu* menu)
{
    // An icon is what marks an item, so preset items must not be given icons of their own. None is
    // found when the theme's value equals no preset.
    for (QAction* action : menu->actions())
        if (!action->icon().isNull())
            return action;
    return nullptr;
}

// A preset menu opens on the theme's preset, lit, as a combo box does, so that Down goes on
// past it and Return keeps it.
class LightsMarkedItem : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Done at each showing, because the marked item may have changed since the last one.
        if (event->type() == QEvent::Show)
            if (auto* menu = qobject_cast<QMenu*>(watched))
                if (QAction* marked = markedAction(menu))
                    menu->setActiveAction(marked);
        // The event is only watched; the menu still has to handle it itself.
        return false;
    }
};

// A picker of presets: the current one's label, opening the menu of presets.
QToolButton* menuButton(double textSize, QWidget* parent)
{
    // Made without a text; refresh() supplies the label.
    auto* button = new PickerButton(textSize, QString(), parent);
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    // The menu owns the filter, so both go together.
    menu->installEventFilter(new LightsMarkedItem(menu));
    button->setMenu(menu);
    return button;
}

// The items of a preset menu, each preset's label, carrying its value.
template <class Preset, class Label, class Choose>
void fillMenu(QMenu* menu, const QList<Preset>& presets, Label label, Choose choose)
{
    for (const Preset preset : presets) {
        QAction* action = menu->addAction(label(preset));
        // Stored as the item's data so that markMenu() can compare it with the theme's value
        // later.
        action->setData(preset.rawValue());
        // Both the callback and the value are copied into the lambda, as they are used long after
        // this loop has ended.
        QObject::connect(action, &QAction::triggered, menu, [choose, v = preset.rawValue()] { choose(v); });
    }
}

// The checkmark on the item whose value equals the theme's exactly.
void markMenu(QMenu* menu, double value)
{
    for (QAction* action : menu->actions()) {
        const bool checked = action->data().toDouble() == value;
        // The icon is touched only when the mark has to change: an item that is checked and has an
        // icon, or is neither, is left alone. Going from one preset to another changes two items.
        if (checked != !action->icon().isNull())
            action->setIcon(checked ? Icons::symbol(QStringLiteral("checkmark")) : QIcon());
    }
}

} // namespace

LayoutControlsSection::LayoutControlsSection(double textSize, double iconSize, double paddingSize,
                                             ThemeDetailViewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_margins(menuButton(textSize, this))
    , m_spacing(menuButton(textSize, this))
{
    setObjectName(QStringLiteral("layoutControlsSection"));
    m_margins->setObjectName(QStringLiteral("marginsMenu"));
    m_spacing->setObjectName(QStringLiteral("spacingMenu"));

    auto* card = new SectionCard(this);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);
    const auto addRow = [&](const QString& icon, const QString& title, QToolButton* button) {
        auto* row = new QWidget(card);
        auto* layout = new QHBoxLayout(row);
        const int padding = int(paddingSize);
        layout->setContentsMargins(padding, padding, padding, padding);
        layout->addWidget(SectionCard::symbol(icon, textSize, iconSize, row));
        layout->addWidget(SectionCard::text(title, textSize, row));
        layout->addStretch(1);
        // The buttons were made as children of the section, before any row existed; here each
        // moves into its row.
        button->setParent(row);
        button->setAccessibleName(title);
        layout->addWidget(button);
        cardLayout->addWidget(row);
    };
    addRow(QStringLiteral("ruler"), QStringLiteral("Content Margins"), m_margins);
    cardLayout->addWidget(SectionCard::divider(paddingSize, card));
    addRow(QStringLiteral("arrow.up.and.down"), QStringLiteral("Content Spacing"), m_spacing);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(SectionCard::title(QStringLiteral("Layout"), textSize, this));
    layout->addWidget(card);

    // The menus have to be filled before the first refresh(), which can mark only items that
    // exist. The callbacks read the model's theme when an item is chosen, so edits made since then
    // in other sections are kept.
    fillMenu(m_margins->menu(), ContentMargins::allCases(),
             [](ContentMargins preset) { return ThemeEdits::marginsLabel(preset); },
             [this](double value) { m_model.setEditableTheme(ThemeEdits::withMargins(m_model.editableTheme(), value)); });
    fillMenu(m_spacing->menu(), ElementSpacing::allCases(),
             [](ElementSpacing preset) { return ThemeEdits::spacingLabel(preset); },
             [this](double value) { m_model.setEditableTheme(ThemeEdits::withSpacing(m_model.editableTheme(), value)); });
    connect(&m_model, &ThemeDetailViewModel::editableThemeChanged, this, &LayoutControlsSection::refresh);
    // No signal has come yet, so the labels and marks are set once by hand.
    refresh();
}

void LayoutControlsSection::refresh()
{
    // refresh() only reads the model and never writes to it, so answering its change signal cannot
    // set off another change.
    const Theme& theme = m_model.editableTheme();
    // The label is looked up by the number, not by a preset, so a value between presets still gets
    // a text.
    m_margins->setText(ThemeEdits::marginsLabel(theme.contentMargins));
    m_spacing->setText(ThemeEdits::spacingLabel(theme.elementSpacing));
    markMenu(m_margins->menu(), theme.contentMargins);
    markMenu(m_spacing->menu(), theme.elementSpacing);
}

} // namespace ovrin
