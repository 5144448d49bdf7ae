#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QMenu;

namespace ovrin {

// The six-box entry of the e-mail access code. An invisible line edit over the boxes takes
// the typing and the platform's paste; the boxes show the code one character each and mark,
// while the field has focus, the box where the next digit goes. The code belongs to the
// caller: setCode shows the caller's value, codeChanged reports each change. Every change
// after the first value keeps only number characters (any script's), at most six; a
// caller's value that needed filtering is written back filtered. The context menu's "Paste"
// takes the numbers of the clipboard's text. The code is never printed.
class OTPField : public QWidget {
    Q_OBJECT

public:
    explicit OTPField(const QString& code, QWidget* parent = nullptr);

    QString code() const { return m_code; }
    void setCode(const QString& code);
    bool isFocused() const;

    // The number characters of a text in order, at most six; a character is a code point.
    static QString filtered(const QString& text);
    // The code points of a code, each as a string.
    static QStringList characters(const QString& code);

    // The clipboard's text, filtered, replaces the code; nothing happens without text.
    void pasteFromClipboard();

    QLineEdit* lineEdit() const { return m_edit; }
    QMenu* contextMenu() const { return m_menu; }
    // Box i in widget coordinates.
    QRectF boxRect(int index) const;
    enum class BoxFill { next, filled, empty };
    BoxFill boxFill(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int length = 6;
    static constexpr int boxWidth = 50;
    static constexpr int boxHeight = 60;
    static constexpr int spacing = 12;
    static constexpr double cornerRadius = 10;

Q_SIGNALS:
    void codeChanged(const QString& code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void edited(const QString& text);
    void store(const QString& value, bool callersValue);

    QString m_code;
    QLineEdit* m_edit;
    QMenu* m_menu;
    bool m_showingCode = false;
};

} // namespace ovrin
