/*
 * Ties a selector to one stored integer by translating between item titles, which the selector
 * deals in, and item values, which the store holds. A pick runs through choose() to the write
 * function; a change of the key in Defaults runs through refresh(), which reads the store again
 * and sets the face.
 */
#include "preferences/PreferenceMenu.h"

#include "platform/Defaults.h"

#include <QLabel>
#include <QLayout>
#include <QToolButton>

namespace ovrin {

namespace {

QList<SelectorOption> optionsOf(const QList<PreferenceMenu::Item>& items)
{
    QList<SelectorOption> options;
    for (const PreferenceMenu::Item& item : items)
        options.append(SelectorOption::make(item.title, item.description));
    return options;
}

} // namespace

// The base is built before the members, so optionsOf() still sees the full list before it is moved
// into m_items.
PreferenceMenu::PreferenceMenu(const QString& name, const QString& key, QList<Item> items, QString fallbackTitle,
                               std::function<qint64()> read, std::function<void(qint64)> write, QWidget* parent)
    : SelectorView(name, fallbackTitle, std::nullopt, optionsOf(items), parent)
    , m_items(std::move(items))
    , m_read(std::move(read))
    , m_write(std::move(write))
{
    // The row around it shows the title; the name stays for accessibility.
    if (auto* label = findChild<QLabel*>(QStringLiteral("selectorTitle")))
        label->hide();
    layout()->setContentsMargins(0, 0, 0, 0);
    connect(this, &SelectorView::selectedValueChanged, this, &PreferenceMenu::choose);
    connect(&Defaults::shared(), &Defaults::changed, this, [this, key](const QString& changed) {
        if (changed == key)
            refresh();
    });
    refresh();
}

void PreferenceMenu::choose(const QString& title)
{
    for (const Item& item : std::as_const(m_items)) {
        if (item.title == title) {
            m_write(item.value);
            break;
        }
    }
    // Runs even when no title matched, so the face returns to what the store holds.
    refresh();
}

void PreferenceMenu::refresh()
{
    const qint64 stored = m_read();
    // Stays empty when no item has the stored value.
    std::optional<QString> face;
    for (const Item& item : std::as_const(m_items)) {
        if (item.value == stored)
            face = item.title;
    }
    setSelectedValue(face);
}

} // namespace ovrin
