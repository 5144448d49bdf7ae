#pragma once

#include "ui/ButtonStyles.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QButtonGroup;

namespace ovrin {

// A row of exclusive segments drawn as one control: a rounded track with the chosen segment
// raised on it (filled with the tint when one is given). Segments share the width they are
// given. The chosen index belongs to the caller: setCurrentIndex shows it, and a click on
// another segment reports it through currentIndexChanged. The keys reach it as a tab bar: one
// stop of Tab on the chosen segment, the arrows choose its neighbours, Space the focused one.
class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedControl(const QStringList& titles, QWidget* parent = nullptr);

    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    int count() const { return int(m_segments.size()); }
    QAbstractButton* segment(int index) const { return m_segments.value(index); }

    ButtonStyles::Size size() const { return m_size; }
    void setSize(ButtonStyles::Size size);
    std::optional<QColor> tint() const { return m_tint; }
    void setTint(std::optional<QColor> tint);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int inset = 2;

Q_SIGNALS:
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyFont();
    void updateTabStop();

    QList<QAbstractButton*> m_segments;
    QButtonGroup* m_group;
    int m_current = 0;
    ButtonStyles::Size m_size = ButtonStyles::Size::regular;
    std::optional<QColor> m_tint;
};

} // namespace ovrin
