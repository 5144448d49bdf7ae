#pragma once

#include "ui/SelectorOption.h"

#include <QList>
#include <QWidget>

#include <optional>

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace ovrin {

// A form row: a label on the left and, on the right, a 150-wide menu button of options.
// The button reads the chosen value, or the default title while there is none (also a value
// that no option has). The value belongs to the caller: setSelectedValue shows the caller's
// value, and choosing an item reports the option's text through selectedValueChanged.
// Items show the option's text and, when it has one, its description as a second line;
// none carries a check mark. The menu opens on the chosen value's item, lit, as a combo box
// does; without a value, opened by the keys (Space or Return on the button), its first item
// has them. The arrows move, Return chooses and Escape gives them back to the button, as in
// every menu.
class SelectorView : public QWidget {
    Q_OBJECT

public:
    SelectorView(const QString& selectionTitle, const QString& defaultTitle, std::optional<QString> selectedValue,
                 const QList<SelectorOption>& options, QWidget* parent = nullptr);

    QString selectionTitle() const { return m_selectionTitle; }
    QString defaultTitle() const { return m_defaultTitle; }
    std::optional<QString> selectedValue() const { return m_selectedValue; }
    void setSelectedValue(std::optional<QString> value);
    QList<SelectorOption> options() const { return m_options; }
    void setOptions(const QList<SelectorOption>& options);

    // What the menu button reads: the value, else the default title.
    QString menuTitle() const;
    QToolButton* menuButton() const { return m_button; }
    QMenu* menu() const { return m_menu; }
    // The menu's item of the chosen value; none without one.
    QAction* currentAction() const;

    static constexpr int menuWidth = 150;

Q_SIGNALS:
    void selectedValueChanged(const QString& value);

private:
    void choose(const SelectorOption& option);
    void refreshTitle();
    void rebuildMenu();

    QString m_selectionTitle;
    QString m_defaultTitle;
    std::optional<QString> m_selectedValue;
    QList<SelectorOption> m_options;
    QToolButton* m_button;
    QMenu* m_menu;
};

} // namespace ovrin
