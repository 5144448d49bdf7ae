#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace ovrin {

// One titled group of a toolbar: an optional small grey title, then the controls, on a
// capsule 42 high inset by the toolbar's padding.
class ToolbarSection : public QWidget {
    Q_OBJECT

public:
    ToolbarSection(const QString& title, const QList<QWidget*>& content, int itemsPadding, QWidget* parent = nullptr);

    static constexpr int sectionHeight = 42;
    static constexpr int spacing = 12;
    static constexpr int titleFontSize = 13;
    static constexpr int editorLabelFontSize = 15;

    // The "Editor" label that leads the editor-mode switch, inset twice the padding.
    static QLabel* editorLabel(int itemsPadding);

    QHBoxLayout* row() const { return m_row; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_row;
};

} // namespace ovrin
