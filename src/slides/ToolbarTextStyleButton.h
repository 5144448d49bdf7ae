#pragma once

#include "ui/Popover.h"
#include <QAbstractButton>
#include <QPointer>

#include <functional>

namespace ovrin {


// The text style control: the "textformat" symbol on the accent gradient, then the current
// style's name on a quiet part that lights up under the pointer. A click opens or closes a
// popover of rows (one under another); each click also reports "presenting". Closing,
// however it happens, is announced by popoverShownChanged(false); whoever owns the button
// resets "presenting" then.
class ToolbarTextStyleButton : public QAbstractButton {
    Q_OBJECT

public:
    ToolbarTextStyleButton(const QString& currentStyleName, const QList<QWidget*>& rows, double cornerRadius,
                           std::function<void(bool)> presentingChanged, QWidget* parent = nullptr);
    ~ToolbarTextStyleButton() override;

    QString currentStyleName() const { return m_styleName; }
    void setCurrentStyleName(const QString& name);
    bool isHovering() const { return m_hovering; }

    bool isPopoverShown() const;
    void setPopoverShown(bool shown);
    Popover* popover() const { return m_popover; }
    QWidget* rows() const { return m_rows; }

    QSize sizeHint() const override;

    static constexpr int popoverMinimumWidth = 260;
    static constexpr int popoverMaximumHeight = 300;
    static constexpr int rowSpacing = 10;

Q_SIGNALS:
    void popoverShownChanged(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_styleName;
    double m_cornerRadius;
    std::function<void(bool)> m_presentingChanged;
    bool m_hovering = false;
    QPointer<QWidget> m_rows;
    QPointer<Popover> m_popover;
};

} // namespace ovrin
