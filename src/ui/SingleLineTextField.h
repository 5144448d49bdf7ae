#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

namespace ovrin {

// A rounded single-line text input on a translucent fill. The text belongs to the caller:
// every change is reported by textChanged, and setText shows the caller's value. The symbol
// name the callers pass is kept, and nothing is drawn with it.
class SingleLineTextField : public QWidget {
    Q_OBJECT

public:
    SingleLineTextField(const QString& text, const QString& placeholder, const QString& placeholderImageName,
                        QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QString placeholder() const;
    QString placeholderImageName() const { return m_placeholderImageName; }
    QLineEdit* lineEdit() const { return m_edit; }

    static constexpr int padding = 10;
    static constexpr double cornerRadius = 22;

Q_SIGNALS:
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* m_edit;
    QString m_placeholderImageName;
};

} // namespace ovrin
