#pragma once

#include "ui/Motion.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace ovrin {

class AnimatedValue;

// Plain text that grows at its end, as a Director reply does while it is revealed. The text is
// laid out a paragraph at a time and kept: text added at the end lays out only the last
// paragraph again, and painting draws only the paragraphs in view, so a long reply costs the
// same per step at its end as at its start. Wraps at word boundaries, leading-aligned.
class RevealTextView : public QWidget {
    Q_OBJECT
public:
    explicit RevealTextView(QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    // With a curve, text added at the end fades in along it while the view is on screen; a
    // change without one shows at once, ending any fade.
    void setText(const QString& text, const std::optional<Curve>& fadeIn = std::nullopt);
    // How far the text last added has faded in, 0 to 1; 1 when nothing fades.
    double fadeProgress() const;
    void setMargin(int margin);
    void setTextColor(const QColor& colour);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Paragraph {
        QString text;
        // The layout drawn, made at `layoutWidth`; none until needed.
        std::unique_ptr<QTextLayout> layout;
        int layoutWidth = -1;
        // Heights by text width: layouts ask at more than one width (with and without a scroll
        // bar, say), and each answer is kept until the paragraph changes.
        QHash<int, qreal> heights;
    };
    // The paragraph laid out at a text width; gives its height.
    qreal layOut(Paragraph& paragraph, int textWidth) const;
    qreal heightAt(Paragraph& paragraph, int textWidth) const;
    void relayoutAll();
    // Where the text fading in lies in a paragraph laid out at `origin`, starting at `start`
    // in the whole text.
    QRegion fadingRegion(const Paragraph& paragraph, qsizetype start, QPointF origin) const;

    QString m_text;
    int m_margin = 0;
    QColor m_color;
    mutable std::vector<Paragraph> m_paragraphs;
    // Where the text fading in starts; -1 while nothing fades.
    qsizetype m_fadeFrom = -1;
    AnimatedValue* m_fade;
};

} // namespace ovrin
