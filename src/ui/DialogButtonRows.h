#pragma once

#include <QObject>

class QApplication;

namespace ovrin {

// The keys in a dialog's row of buttons. Qt's row (QDialogButtonBox) makes its default button
// its focus proxy as it shows, so that the row itself is told as holding the keys: an unnamed
// panel to a screen reader. Once the row shows, the button alone holds them. Installed on the
// application, as the rows it must reach are made in many places: the alerts of Prompter and
// main, the sheets, and Qt's own dialogs and the questions they ask themselves (the file
// dialog's "replace it?"), which no code of ours makes.
class DialogButtonRows : public QObject {
    Q_OBJECT
public:
    static void install(QApplication& application);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DialogButtonRows(QObject* parent);
};

} // namespace ovrin
