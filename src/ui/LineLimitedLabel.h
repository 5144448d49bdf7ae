#pragma once

#include <QLabel>

namespace ovrin {

// A label of plain text wrapped to at most `maxLines` lines at its width, the last line ending
// in an ellipsis when the text goes on; always as high as the lines it shows. text() stays the
// whole text.
class LineLimitedLabel : public QLabel {
    Q_OBJECT

public:
    explicit LineLimitedLabel(int maxLines, QWidget* parent = nullptr);

    int maxLines() const { return m_maxLines; }
    // The lines shown at the label's width.
    QStringList shownLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList linesAt(int width) const;
    QMargins textMargins() const;

    int m_maxLines;
};

} // namespace ovrin
