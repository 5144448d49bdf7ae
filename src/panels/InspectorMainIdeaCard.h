#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

class QLabel;

namespace ovrin {

// The card above the slides sidebar's list: "Main Idea" and the main idea of the story block
// that holds the selected slide, up to 5 lines, on a rounded panel with a soft shadow. It
// tells its height through heightChanged, which moves the list's top padding.
class InspectorMainIdeaCard : public QWidget {
    Q_OBJECT
public:
    explicit InspectorMainIdeaCard(QWidget* parent = nullptr);

    void setMainIdea(const QString& mainIdea);
    QString mainIdea() const;
    QLabel* idea() const { return m_idea; }

    static constexpr int maximumLines = 5;
    static constexpr double cornerRadius = 16;
    // Transparent room below the panel for its shadow.
    static constexpr int shadowRoom = 8;
    // The card proper, above the shadow's room; its height is the one reported.
    QRectF panelRect() const;

Q_SIGNALS:
    void heightChanged(int height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_idea;
    // The shadow and panel as last painted, with the panel colour they were painted in.
    QPixmap m_backdrop;
    QColor m_backdropColour;
};

} // namespace ovrin
